/*
 * Implements Dialogs with Qt widgets. Pipe-separated filter strings become Qt name filters,
 * message buttons and icons are mapped onto QMessageBox and its answers, and openFile and saveFile
 * share one QFileDialog set-up that differs only in mode. A file result is returned as constructed
 * unless the dialog is accepted with at least one file; only then is it marked not cancelled and
 * given the paths.
 */
#include "platform/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace dirov::platform {

// Parts are read as description and pattern pairs, and a trailing unpaired part is skipped.
// "Bitmap Image (*.bmp)|*.bmp" gives parts ["Bitmap Image (*.bmp)", "*.bmp"]; the regex strips "
// (*.bmp)" and the result is "Bitmap Image (*.bmp)". "Pictures|*.bmp;*.jpg" becomes "Pictures
// (*.bmp *.jpg)".
QStringList ToQtNameFilters(const QString& pipeFilter) {
    QStringList out;
    const QStringList parts = pipeFilter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt reads the patterns from the last parentheses, separated by spaces.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << description + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    // An empty filter, or one with no complete pair, still gives the dialog one filter that
    // matches every file.
    if (out.isEmpty()) out << QStringLiteral("All Files (*)");
    return out;
}

Answer QtDialogs::message(const QString& text, const QString& title, MessageButtons buttons,
                          MessageIcon icon) {
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    // Exclamation maps to Qt's Warning icon; the other icons keep their names.
    switch (icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
    }
    // Any result other than Yes, such as closing the box, counts as No.
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    // Escape gives Cancel, and anything that is neither Yes nor No is reported as Cancel.
    if (buttons == MessageButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        const int chosen = box.exec();
        if (chosen == QMessageBox::Yes) return Answer::Yes;
        return chosen == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
    // Ok and any other buttons value get a single Ok button and always answer Ok.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

FileDialogResult QtDialogs::run(const FileDialogOptions& options, bool save) {
    QFileDialog dialog(m_parent, options.title, options.initialFolder);
    const QStringList filters = ToQtNameFilters(options.filter);
    dialog.setNameFilters(filters);
    // The index counts pipe pairs, one Qt filter each; an out-of-range index is ignored and Qt's
    // default filter stays selected.
    if (options.selectedFilter >= 0 && options.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[options.selectedFilter]);
    if (!options.defaultExtension.isEmpty()) dialog.setDefaultSuffix(options.defaultExtension);
    if (!options.fileName.isEmpty()) dialog.selectFile(options.fileName);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt's option is the inverse of overwritePrompt: a false overwritePrompt suppresses the
        // confirmation.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // multiple takes precedence over mustExist; without either, any name may be typed, even
        // one that does not exist.
        dialog.setFileMode(options.multiple ? QFileDialog::ExistingFiles
                                            : (options.mustExist ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile));
    }
    FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
    result.cancelled = false;
    result.paths = dialog.selectedFiles();
    return result;
}

FileDialogResult QtDialogs::openFile(const FileDialogOptions& options) {
    return run(options, false);
}
FileDialogResult QtDialogs::saveFile(const FileDialogOptions& options) {
    return run(options, true);
}

std::optional<QColor> QtDialogs::chooseColor(QColor initial, const QString& title) {
    // QColorDialog returns an invalid colour when cancelled, which is reported as no colour.
    const QColor chosen = QColorDialog::getColor(initial, m_parent, title);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

}  // namespace dirov::platform
