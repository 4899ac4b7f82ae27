/*
 * Builds the Notes tab and keeps its five boxes mirrored in the workspace's userDataBoxes as they
 * change, while the reports use the separate userData that STORE, Save and Load User Data set.
 * Session's signals drive refreshes: a new image renames the label, a workspace reset starts a new
 * test, and userDataChanged copies the stored texts back into the boxes. Operator and instrument
 * typed by the user persist in the settings for the next test.
 */
#include "files/ui/notes_tab.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/settings.h"
#include "session/session.h"

namespace dirov::files::ui {

NotesTab::NotesTab(Session& session, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_fileName(new QLabel(this)),
      Text6(new QLineEdit(this)),
      Text7(new QLineEdit(this)),
      Text9(new QLineEdit(this)),
      Text8(new QLineEdit(this)),
      Text5(new QPlainTextEdit(this)) {
    // The object names let the boxes be found by name, as the tests do with findChild.
    setObjectName(QStringLiteral("TabNotes"));
    m_fileName->setObjectName(QStringLiteral("LblFileName"));
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->setFrameShape(QFrame::StyledPanel);
    m_fileName->setFrameShadow(QFrame::Sunken);
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text7->setObjectName(QStringLiteral("Text7"));
    Text9->setObjectName(QStringLiteral("Text9"));
    Text8->setObjectName(QStringLiteral("Text8"));
    Text5->setObjectName(QStringLiteral("Text5"));
    // Tab leaves the notes box instead of typing a tab character.
    Text5->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto row = [this, form](const char* caption, QWidget* box) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setTextFormat(Qt::PlainText);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setBuddy(box);
        form->addRow(label, box);
    };
    row("File Name", m_fileName);
    row("DATE", Text6);
    row("OPERATOR", Text7);
    row("INSTRUMENT", Text9);
    row("OPTIC Description", Text8);
    row("NOTES", Text5);

    auto* clear = new QPushButton(QStringLiteral("Clear all Fields"), this);
    clear->setObjectName(QStringLiteral("CmdClear"));
    auto* store = new QPushButton(QStringLiteral("STORE  user data"), this);
    store->setObjectName(QStringLiteral("CmdStoreUserData"));
    store->setToolTip(tr("The reports print the stored notes: store them after editing"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(store);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    connect(clear, &QPushButton::clicked, this, &NotesTab::CmdClear_Click);
    connect(store, &QPushButton::clicked, this, &NotesTab::CmdStoreUserData_Click);
    // The boxes are kept in the workspace as typed: "Save User Data" writes them from there.
    QLineEdit* lines[4] = {Text6, Text7, Text9, Text8};
    // Index k follows the stored order: Text6 date 0, Text7 operator 1, Text9 instrument 2, Text8
    // optic description 3, and the notes go to 4 below. textChanged also fires on setText and
    // clear, so startNewTest and showStoredTexts update the workspace too.
    for (std::size_t k = 0; k < 4; ++k)
        connect(lines[k], &QLineEdit::textChanged, this, [this, k](const QString& text) {
            m_session.workspace().userDataBoxes[k] = text.toStdString();
        });
    connect(Text5, &QPlainTextEdit::textChanged, this, [this] {
        m_session.workspace().userDataBoxes[4] = Text5->toPlainText().toStdString();
    });
    // What the user types as operator and instrument is kept for the next test.
    connect(Text7, &QLineEdit::textEdited, this, [](const QString& text) {
        // textEdited fires only for typing, so the remembered values change on user edits and not
        // when the stored texts or the defaults are shown.
        platform::OpenSettings()->setValue(QStringLiteral("notes/operator"), text);
    });
    connect(Text9, &QLineEdit::textEdited, this, [](const QString& text) {
        platform::OpenSettings()->setValue(QStringLiteral("notes/instrument"), text);
    });
    // Called after the connections above so the date and remembered names already reach the
    // workspace's boxes; the session connections follow.
    refreshFileName();
    startNewTest();
    connect(&m_session, &Session::imageChanged, this, &NotesTab::refreshFileName);
    connect(&m_session, &Session::workspaceReset, this, &NotesTab::startNewTest);
    connect(&m_session, &Session::userDataChanged, this, &NotesTab::showStoredTexts);
}

std::array<std::string, 5> NotesTab::boxTexts() const {
    return m_session.workspace().userDataBoxes;
}

void NotesTab::refreshFileName() {
    m_fileName->setText(QString::fromStdString(m_session.workspace().ImageTitle));
}

void NotesTab::emptyBoxes() {
    // Clearing emits textChanged, so the workspace boxes empty too; the stored texts stay.
    for (QLineEdit* box : {Text6, Text7, Text9, Text8}) box->clear();
    Text5->clear();
}

void NotesTab::startNewTest() {
    emptyBoxes();
    Text6->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    const auto settings = platform::OpenSettings();
    // A key never saved reads as an empty text.
    Text7->setText(settings->value(QStringLiteral("notes/operator")).toString());
    Text9->setText(settings->value(QStringLiteral("notes/instrument")).toString());
}

void NotesTab::showStoredTexts() {
    // Reads the stored texts, not the boxes; setting them feeds back through textChanged, so
    // afterwards the boxes equal the stored texts.
    const auto& stored = m_session.workspace().userData;
    QLineEdit* boxes[4] = {Text6, Text7, Text9, Text8};
    for (std::size_t k = 0; k < 4; ++k) boxes[k]->setText(QString::fromStdString(stored[k]));
    Text5->setPlainText(QString::fromStdString(stored[4]));
}

// Only the boxes are cleared; the reports keep the stored texts until STORE.
void NotesTab::CmdClear_Click() { emptyBoxes(); }

void NotesTab::CmdStoreUserData_Click() { m_session.storeUserData(); }

}  // namespace dirov::files::ui
