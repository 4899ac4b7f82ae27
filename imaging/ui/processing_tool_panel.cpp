/*
 * Builds a dialog with one hidden page of controls per PanelControls value, shown one at a time by
 * setUp, above a shared APPLY button. Sliders write their position into m_settings through a
 * member pointer and emit sliderMoved; buttons emit toolClicked; the filter options and the scale
 * box only update m_settings. m_applied is a snapshot of m_settings taken at construction and at
 * each APPLY, and Undo writes its slider positions back before emitting undoClicked, so the
 * sliders describe the picture the window then shows again.
 */
#include "imaging/ui/processing_tool_panel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/user_locale.h"

namespace dirov::imaging::ui {

namespace {

QLabel* Label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A shared minimum width of 60 pixels, so rows whose labels are shorter start their sliders at
    // the same offset.
    label->setMinimumWidth(60);
    return label;
}

}  // namespace

ProcessingToolPanel::ProcessingToolPanel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProcessing"));
    setWindowTitle(QStringLiteral("Tools"));
    m_settings.locale =
        platform::UserNumberLocale();  // the scale box reads numbers as the user writes them
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the panel fits the set-up shown
    layout->setMenuBar(buildMenuBar());

    buildAdjustmentPages();
    buildPicturePages();
    buildFilterPages();

    auto* apply = new QPushButton(QStringLiteral("APPLY"), this);
    apply->setObjectName(QStringLiteral("Command2"));
    connect(apply, &QPushButton::clicked, this, [this] {
        // Snapshot before the signal, so a later Undo returns to the positions as of this APPLY.
        m_applied = m_settings;
        emit applyClicked();
    });
    layout->addWidget(apply);
    // The first snapshot holds the starting positions, so Undo before any APPLY returns to them.
    m_applied = m_settings;
}

QMenuBar* ProcessingToolPanel::buildMenuBar() {
    auto* menu = new QMenuBar(this);
    QAction* exitAction = menu->addAction(QStringLiteral("&Exit"));
    exitAction->setObjectName(QStringLiteral("mnuExit"));
    // Closes only the panel; the window and its picture stay.
    connect(exitAction, &QAction::triggered, this, &QDialog::close);
    QAction* undoAction = menu->addAction(QStringLiteral("&Undo"));
    undoAction->setObjectName(QStringLiteral("mnuUndo"));
    connect(undoAction, &QAction::triggered, this, [this] {
        // Restored quietly before the signal, so no sliderMoved follows the window's undo and runs
        // another preview over the restored picture.
        restoreAppliedPositions();
        emit undoClicked();
    });
    return menu;
}

// The slider tools: brightness, contrast, threshold, colour balance and saturation.
void ProcessingToolPanel::buildAdjustmentPages() {
    QWidget* page = addPage(PanelControls::Brightness);
    SliderBrightness = addSlider(page, "SliderBrightness", QStringLiteral("Darker"), -100, 100, 0,
                                 10, &ToolSettings::brightness, Tool::Brightness);
    // Placed after the slider, so the row reads Darker, slider, Brighter.
    page->layout()->addWidget(new QLabel(QStringLiteral(" Brighter"), page));
    SliderContrast =
        addSlider(addPage(PanelControls::Contrast), "SliderContrast", QStringLiteral("Contrast"), 0,
                  300, 100, 25, &ToolSettings::contrast, Tool::Contrast);
    SliderBinary =
        addSlider(addPage(PanelControls::Binary), "SliderBinary", QStringLiteral("Binary"), 0, 255,
                  127, 5, &ToolSettings::binary, Tool::Binary);
    page = addPage(PanelControls::ColorBalance);
    // Swaps the horizontal layout addPage made for a vertical one, so each colour gets its own
    // row; the page has no widgets yet, so none are lost.
    delete page->layout();
    new QVBoxLayout(page);
    const struct {
        const char* name;
        const char* label;
        int ToolSettings::*field;
    } colours[] = {{"SliderRed", "Red", &ToolSettings::red},
                   {"SliderGreen", "Green", &ToolSettings::green},
                   {"SliderBlue", "Blue", &ToolSettings::blue}};
    // Addresses of the members, so the loop can store each new slider in its own member.
    QSlider** colourSliders[] = {&SliderRed, &SliderGreen, &SliderBlue};
    for (int i = 0; i < 3; ++i) {
        auto* row = new QWidget(page);
        new QHBoxLayout(row);
        row->layout()->setContentsMargins(0, 0, 0, 0);
        page->layout()->addWidget(row);
        *colourSliders[i] = addSlider(row, colours[i].name, QString::fromUtf8(colours[i].label),
                                      -100, 100, 0, 10, colours[i].field, Tool::ColorBalance);
    }
    SliderSaturation = addSlider(addPage(PanelControls::Saturation), "SliderSaturation",
                                 QStringLiteral("Saturation"), -100, 100, 0, 10,
                                 &ToolSettings::saturation, Tool::Saturation);
}

// The one-button tools, the rescale box and the rotation angle.
void ProcessingToolPanel::buildPicturePages() {
    addButton(addPage(PanelControls::GreyScale), "CmdGreyScale", QStringLiteral("GREY-SCALE"),
              Tool::GreyScale);
    addButton(addPage(PanelControls::Invert), "CmdInvert", QStringLiteral("INVERT  COLOR"),
              Tool::Invert);
    addButton(addPage(PanelControls::FlipHorizontal), "CmdFlipH",
              QStringLiteral("FLIP - Horizontal"), Tool::FlipHorizontal);
    addButton(addPage(PanelControls::FlipVertical), "CmdFlipV", QStringLiteral("FLIP - Vertical"),
              Tool::FlipVertical);

    QWidget* page = addPage(PanelControls::Scale);
    addButton(page, "cmdScale", QStringLiteral("SCALE"), Tool::ReScale);
    // Starts from the default text; each edit only updates scaleText, and scaling runs when SCALE
    // is pressed.
    txtScale = new QLineEdit(QString::fromStdString(m_settings.scaleText), page);
    txtScale->setObjectName(QStringLiteral("txtScale"));
    txtScale->setMaximumWidth(80);
    connect(txtScale, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_settings.scaleText = t.toStdString(); });
    page->layout()->addWidget(txtScale);
    page->layout()->addWidget(new QLabel(QStringLiteral("%"), page));

    page = addPage(PanelControls::Rotate);
    SliderRotate = addSlider(page, "SliderRotate", QStringLiteral("ANGLE"), 0, 360, 0, 1,
                             &ToolSettings::rotateDegrees, Tool::Rotate);
    // At least 360 pixels for the 361 positions, about one pixel per degree.
    SliderRotate->setMinimumWidth(360);
    // The angle in degrees, in step with the slider both ways. A typed angle turns the picture
    // once, when it is confirmed, not at every keystroke.
    txtAngle = new QSpinBox(page);
    txtAngle->setObjectName(QStringLiteral("txtAngle"));
    txtAngle->setRange(0, 360);
    txtAngle->setSuffix(QStringLiteral("\u00B0"));
    txtAngle->setKeyboardTracking(false);
    page->layout()->addWidget(txtAngle);
    connect(SliderRotate, &QSlider::valueChanged, txtAngle, [this](int degrees) {
        // Blocked so the spin box does not send the value straight back to the slider.
        const QSignalBlocker quiet(txtAngle);
        txtAngle->setValue(degrees);
    });
    // A confirmed angle goes through the slider, whose valueChanged stores it and emits
    // sliderMoved, so a typed angle previews as a drag does.
    connect(txtAngle, &QSpinBox::valueChanged, SliderRotate, &QSlider::setValue);
}

void ProcessingToolPanel::restoreAppliedPositions() {
    // Quietly: the window shows the starting picture again, which these positions describe.
    for (const SliderField& s : m_sliders) {
        // The signals are blocked, so m_settings must be set by hand below.
        const QSignalBlocker quiet(s.slider);
        s.slider->setValue(m_applied.*s.field);
        m_settings.*s.field = m_applied.*s.field;
    }
    const QSignalBlocker quiet(txtAngle);
    // The rotation slider's own signal was blocked, so the spin box is synced here.
    txtAngle->setValue(SliderRotate->value());
}

// The two filter frames: three options each and a button that runs the chosen one.
void ProcessingToolPanel::buildFilterPages() {
    const struct {
        PanelControls controls;
        const char* frame;
        const char* options[3];
        const char* button;
        const char* buttonName;
        Tool tool;
    } filters[] = {{PanelControls::LowPass,
                    "Low-Pass Filter",
                    {"3x3 Uniform", "3x3 Peaked", "3x3 Strongly Peaked"},
                    "Perform  Low-Pass",
                    "CmdLowPass",
                    Tool::LowPass},
                   {PanelControls::HighPass,
                    "High-Pass Filter",
                    {"3x3  Very Weak", "3x3  Weak", "3x3  Strong"},
                    "Perform  High-Pass",
                    "CmdHighPass",
                    Tool::HighPass}};
    for (const auto& f : filters) {
        QWidget* page = addPage(f.controls);
        auto* frame = new QGroupBox(QString::fromUtf8(f.frame), page);
        auto* frameLayout = new QVBoxLayout(frame);
        auto* group = new QButtonGroup(frame);
        for (int i = 0; i < 3; ++i) {
            auto* option = new QRadioButton(QString::fromUtf8(f.options[i]), frame);
            // The first option starts checked; m_settings changes only when an option is clicked.
            option->setChecked(i == 0);
            // Ids 0..2 are cast straight to LowPassOption and HighPassOption below.
            group->addButton(option, i);
            frameLayout->addWidget(option);
        }
        (f.tool == Tool::LowPass ? m_lowPass : m_highPass) = group;
        page->layout()->addWidget(frame);
        addButton(page, f.buttonName, QString::fromUtf8(f.button), f.tool);
    }
    connect(m_lowPass, &QButtonGroup::idClicked, this,
            [this](int id) { m_settings.lowPass = static_cast<LowPassOption>(id); });
    connect(m_highPass, &QButtonGroup::idClicked, this,
            [this](int id) { m_settings.highPass = static_cast<HighPassOption>(id); });
}

QWidget* ProcessingToolPanel::addPage(PanelControls controls) {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    // Hidden until setUp shows the one page for the chosen tool.
    page->hide();
    // Relies on the panel's layout being the QVBoxLayout made in the constructor; pages built
    // before APPLY is added sit above it.
    static_cast<QVBoxLayout*>(layout())->addWidget(page);
    // Indexed by the controls value; a second page for the same value would replace the stored
    // pointer.
    m_pages[static_cast<int>(controls)] = page;
    return page;
}

QSlider* ProcessingToolPanel::addSlider(QWidget* page, const char* name, const QString& label,
                                        int low, int high, int value, int pageStep,
                                        int ToolSettings::*field, Tool tool) {
    page->layout()->addWidget(Label(label, page));
    auto* slider = new QSlider(Qt::Horizontal, page);
    slider->setObjectName(QString::fromUtf8(name));
    slider->setRange(low, high);
    // The value is set before the connection below, so the starting value neither writes
    // m_settings nor emits sliderMoved.
    slider->setValue(value);
    slider->setSingleStep(1);
    slider->setPageStep(pageStep);
    slider->setMinimumWidth(220);
    page->layout()->addWidget(slider);
    // Registered so restoreAppliedPositions can reset this slider and its field.
    m_sliders.push_back({slider, field});
    connect(slider, &QSlider::valueChanged, this, [this, field, tool](int position) {
        m_settings.*field = position;
        emit sliderMoved(tool);
    });
    return slider;
}

void ProcessingToolPanel::addButton(QWidget* page, const char* name, const QString& text,
                                    Tool tool) {
    auto* button = new QPushButton(text, page);
    button->setObjectName(QString::fromUtf8(name));
    page->layout()->addWidget(button);
    // Each button emits its own tool, captured by value.
    connect(button, &QPushButton::clicked, this, [this, tool] { emit toolClicked(tool); });
}

void ProcessingToolPanel::setUp(Tool tool) {
    const ToolSetup& setup = SetupOf(tool);
    m_tool = tool;
    for (QWidget* page : m_pages) page->hide();
    // Several tools may share a page; the setup's controls choose which page shows.
    m_pages[static_cast<int>(setup.controls)]->show();
    setWindowTitle(QString::fromUtf8(setup.caption));
    // Every set-up is modeless, so the window's menus keep working while the panel is open:
    // choosing another tool re-sets the panel, and File and " &TRANSFER IMAGE" stay usable.
    adjustSize();
    show();
    raise();
    activateWindow();
}

}  // namespace dirov::imaging::ui
