#include "app/about_window.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/fringe_picture.h"
#include "app/program_texts.h"

namespace dirov::app {

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(tr("About %1").arg(QString::fromUtf8(kProgramName)));
    setWindowModality(Qt::ApplicationModal);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(FringePicture(128)));
    auto* name = new QLabel(QString::fromUtf8(kProgramName), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(new QLabel(QString::fromUtf8(kProgramSubtitle), this));
    texts->addWidget(new QLabel(QString::fromUtf8(kProgramVersion), this));
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(16);
    top->addLayout(texts);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace dirov::app
