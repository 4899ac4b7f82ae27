/*
 * Builds help pages and shows them in a modal window. PageBuilder collects a title and styled
 * lines into a HelpPage. HelpWindow::showPage keeps a copy of that page, sets the caption and
 * prints every line into the canvas of its PictureView, resizing the picture to fit the text. It
 * then sizes and places the window and brings it to the front. printPage must run before the
 * window is shown so the view opens on the finished picture.
 */
#include "platform/help_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/palette16.h"
#include "platform/picture_view.h"

namespace dirov::platform {

PageBuilder::PageBuilder(std::string caption, std::string title) {
    m_page.caption = std::move(caption);
    m_page.title = std::move(title);
}

PageBuilder& PageBuilder::section(const std::string& title) {
    // Sections and menu titles get a blank line before them, except when they are the first line
    // of the page.
    blank();
    m_page.lines.push_back({title, true, kTitleColor});
    return *this;
}

PageBuilder& PageBuilder::menu(const std::string& title) {
    blank();
    m_page.lines.push_back({title, true, kMenuColor});
    return *this;
}

// Body lines are plain: not bold, colour 0.
PageBuilder& PageBuilder::body(std::initializer_list<const char*> lines) {
    for (const char* l : lines) m_page.lines.push_back({l, false, 0});
    return *this;
}

void PageBuilder::blank() {
    // On an empty page nothing is added, so the page never starts with a blank line.
    if (!m_page.lines.empty()) m_page.lines.push_back({"", false, 0});
}

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent), picOuter(new platform::PictureView(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    picOuter->setObjectName(QStringLiteral("picOuter"));
    picOuter->canvas()->setObjectName(QStringLiteral("picInner"));
    picOuter->setBackgroundRole(QPalette::Base);
    layout->addWidget(picOuter);
}

// The page is copied, so the caller's page may be discarded once this returns.
void HelpWindow::showPage(const HelpPage& page) {
    m_page = page;
    setWindowTitle(QString::fromStdString(m_page.caption));
    printPage();
    placeOnScreen();
    show();
    raise();
    activateWindow();
}

void HelpWindow::printPage() {
    platform::Canvas* c = picOuter->canvas();
    QFont font = QGuiApplication::font();
    // Uses the application font, but never smaller than 9 points.
    font.setPointSizeF(std::max(9.0, font.pointSizeF()));
    c->setFontFamily(font.family());
    c->setFontPointSize(font.pointSizeF());
    // The picture sizes itself to the page: widest line, and every line plus a margin.
    double width = 0;
    // Each text is measured in the same weight it is printed in, because bold text is wider.
    c->setBold(true);
    width = std::max(width, c->textWidth(QString::fromStdString(m_page.title)));
    for (const HelpLine& line : m_page.lines) {
        c->setBold(line.bold);
        width = std::max(width, c->textWidth(QString::fromStdString(line.text)));
    }
    const double lineHeight = c->textHeight();
    const int margin = 16;
    // Three extra lines: a blank line, the title, and a blank line after it. For example, 10 lines
    // at 20 px each give 13 × 20 + 32 = 292 px of height.
    const int lines = static_cast<int>(m_page.lines.size()) + 3;
    c->setBackColor(Qt::white);
    c->resizePicture(static_cast<int>(width) + 2 * margin,
                     static_cast<int>(lines * lineHeight) + 2 * margin);
    c->resetScale();
    c->clear();
    // Every print starts again at the left margin, at the height the last print left.
    c->setCurrentPosition(margin, margin);
    c->print(QString());
    c->setBold(true);
    c->setForeColor(ConsoleColor(m_page.titleColor));
    c->setCurrentPosition(margin, c->currentY());
    c->print(QString::fromStdString(m_page.title));
    c->setCurrentPosition(margin, c->currentY());
    c->print(QString());
    for (const HelpLine& line : m_page.lines) {
        c->setBold(line.bold);
        c->setForeColor(ConsoleColor(line.color));
        c->setCurrentPosition(margin, c->currentY());
        c->print(QString::fromStdString(line.text));
    }
    c->refresh();
    picOuter->showPicture(c->picture());
}

void HelpWindow::placeOnScreen() {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The size is given in twips, at 1440 per inch. At 96 dpi this is 11000 × 96 / 1440 = 733 by
    // 7500 × 96 / 1440 = 500 pixels.
    const int w = static_cast<int>(11000 * dpi / 1440);
    const int h = static_cast<int>(7500 * dpi / 1440);
    resize(w, h);
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without a screen the window keeps its new size but is not moved.
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    // A third of the spare room goes to the left and top. With 1920 × 1040 free and a 733 × 500
    // window this is 395, 180.
    move(free.left() + (free.width() - w) / 3, free.top() + (free.height() - h) / 3);
}

}  // namespace dirov::platform
