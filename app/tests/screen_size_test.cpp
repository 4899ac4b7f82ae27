#include <QTabWidget>

#include "app/tests/app_fixture.h"

namespace dirov::app::testing {
namespace {

// The widgets of `top` that are not wholly visible: each must lie inside every widget that
// holds it (a scrolled page's viewport among them), so nothing needs scrolling to be reached.
QStringList OutOfSight(QWidget* top) {
    QStringList out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || w->size().isEmpty()) continue;
        const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
        for (QWidget* holder = w->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect held(holder->mapTo(top, QPoint(0, 0)), holder->size());
            if (holder->isWindow() || !held.contains(r)) {
                if (!held.contains(r))
                    out << QStringLiteral("%1 (%2) at %3,%4 %5x%6 outside %7")
                               .arg(w->objectName(),
                                    QString::fromUtf8(w->metaObject()->className()))
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height())
                               .arg(QString::fromUtf8(holder->metaObject()->className()));
                break;
            }
        }
    }
    return out;
}

TEST_F(AppTest, EveryTabIsUsableOnA1366By768Screen) {
    // The frame of a maximised window on such a screen, below a panel and its own caption.
    const QSize screen(1366, 768 - 24 - 30);
    EXPECT_LE(frame->minimumSizeHint().width(), screen.width());
    EXPECT_LE(frame->minimumSizeHint().height(), screen.height());
    frame->resize(screen);
    QApplication::processEvents();
    ASSERT_EQ(frame->size(), screen);
    placePoints();
    QTabWidget* tabs = main->tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        EXPECT_EQ(OutOfSight(frame.get()).join(u'\n').toStdString(), "");
        // The pages within a page (Surface and Map, the PSF's views, SYNTHETIC and IDEAL).
        for (auto* inner : tabs->currentWidget()->findChildren<QTabWidget*>()) {
            for (int k = 0; k < inner->count(); ++k) {
                inner->setCurrentIndex(k);
                QApplication::processEvents();
                SCOPED_TRACE(inner->tabText(k).toStdString());
                EXPECT_EQ(OutOfSight(frame.get()).join(u'\n').toStdString(), "");
            }
        }
    }
}

}  // namespace
}  // namespace dirov::app::testing
