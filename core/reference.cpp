/*
 * Turns the reference column into the coefficients the aberration figures are computed from, and
 * keeps that column's text in step with the page's commands. ReapplyReference works on a copy of
 * the workspace and hands it to CommitCommand only after every step has returned, so a thrown
 * InputError leaves `ws` as it was. ReferenceCellEditor holds an edit in progress: begin opens it
 * on an allowed cell, keyPress and setText change the box's text, and commit or drop close it. The
 * cell itself is written only by keyPress, with the text from before the key, and by commit.
 */
#include "core/reference.h"

#include <cmath>

#include "core/aberrations.h"
#include "core/best_conic.h"
#include "core/error.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"

namespace dirov::core {

void ReapplyReference(Workspace& ws, Progress& progress) {
    Workspace next = ws;
    // Waves/Fringe is read into the copy before any coefficient is scaled by it, so a zero is
    // refused first.
    next.WavesPerFringe = ReadWavesPerFringe(next);
    if (next.WavesPerFringe == 0)
        throw InputError("\"Waves/ Fringe\" must be a number other than 0.");
    const double wpf = static_cast<double>(next.WavesPerFringe);
    const int top = next.ZernikeTopIndex;
    // With `top` at most kZernikeSlots - 2, every index t written below stays inside the slot
    // range the check allows.
    if (top < 0 || top >= kZernikeSlots - 1)
        throw InputError("The number of Zernike terms must be 1 to 50.");
    for (int t = 0; t <= top; ++t) {
        const double fitted = parseLenient(next.resultsTable.cell(t + 1, 1), next.locale);
        const double ref = parseLenient(next.referenceTable.cell(t + 1, 1), next.locale);
        // Example: fitted 0.30, reference 0.10 and Waves/Fringe 0.5 give 0.15 - 0.05 = 0.10 waves.
        double c = fitted * wpf - wpf * ref;
        if (c == 0) c = 1e-8;
        next.ZernikeCoef[static_cast<std::size_t>(t)] = c;
    }
    CalcAberrations(next, progress);
    // The best-fit conic reads ZernikeCoef(8): keep it in step with the new figures.
    if (next.analysisMode == AnalysisMode::Aspheric) MdlBestConic::ShowBestFitConic(next);
    // Committed last, so if CalcAberrations or the conic step throws, nothing of `next` reaches
    // `ws`.
    CommitCommand(ws, std::move(next));
}

bool CopyCoefficientToReference(Workspace& ws, int resultsRow) {
    // The row must exist in both tables, and row 0 is the heading, so it is refused too.
    if (resultsRow <= 0 || resultsRow >= ws.resultsTable.rows() ||
        resultsRow >= ws.referenceTable.rows())
        return false;
    const std::string& text = ws.resultsTable.cell(resultsRow, 1);
    ws.referenceTable.setCell(resultsRow, 1, text.empty() ? "0" : text);
    return true;
}

void ClearReference(Workspace& ws) {
    // Row 0 is the heading and is left alone.
    for (int row = 1; row < ws.referenceTable.rows(); ++row) ws.referenceTable.setCell(row, 1, "0");
}

void SetReferenceFromRecords(Workspace& ws, const std::vector<ReferenceRecord>& records) {
    TextGrid table = ws.referenceTable;
    // Every data row is emptied first, so rows past the last record show nothing instead of
    // earlier values.
    for (int row = 1; row < table.rows(); ++row) table.setCell(row, 1, "");
    // Rows beyond the table are dropped: with 51 rows and 60 records, 50 are written and 10
    // ignored.
    const std::size_t count =
        std::min<std::size_t>(records.size(), static_cast<std::size_t>(table.rows() - 1));
    for (std::size_t k = 0; k < count; ++k) {
        const int row = static_cast<int>(k) + 1;
        table.setCell(row, 0, records[k].termText);
        table.setCell(row, 1, formatFixed(records[k].value, 6, ws.locale));
    }
    ws.referenceTable = std::move(table);
}

bool ReferenceCellEditor::begin(Workspace& ws, int row, int col) {
    // Reset first, so a refused begin leaves no edit open and any earlier edit ends without its
    // final text being written.
    m_editing = false;
    if (ws.ZernikeTopIndex == 0) ws.ZernikeTopIndex = 24;
    // With the default of 24, rows 1 to 26 of column 1 can be edited.
    if (col != 1 || row < 1 || row >= ws.referenceTable.rows() || row > ws.ZernikeTopIndex + 2)
        return false;
    m_row = row;
    m_text = ws.referenceTable.cell(row, 1);
    m_allSelected = true;
    m_editing = true;
    return true;
}

bool ReferenceCellEditor::keyPress(Workspace& ws, int keyCode) {
    if (!m_editing) return false;
    const bool backspace = keyCode == 8;
    if (!backspace && (keyCode < 45 || keyCode > 57)) return false;
    // The cell lags the box by one key: it takes the text as it stood before this key, and commit
    // writes the final text.
    ws.referenceTable.setCell(m_row, 1, m_text);
    if (m_allSelected) {
        // The first key replaces the selected text, as in any text box.
        m_text.clear();
        m_allSelected = false;
        // Backspace over a fully selected text leaves the box empty.
        if (backspace) return true;
    } else if (backspace) {
        if (!m_text.empty()) m_text.pop_back();
        return true;
    }
    // Accepted codes are printable ASCII, so the code is appended as that character.
    m_text += static_cast<char>(keyCode);
    return true;
}

void ReferenceCellEditor::commit(Workspace& ws) {
    if (!m_editing) return;
    ws.referenceTable.setCell(m_row, 1, m_text);
    m_editing = false;
}

// The cell keeps whatever the last keyPress stored; the box's later text is discarded.
void ReferenceCellEditor::drop() { m_editing = false; }

void ReferenceCellEditor::setText(std::string text) {
    if (!m_editing) return;
    m_text = std::move(text);
    // After the text is replaced, the next key appends to it instead of replacing it.
    m_allSelected = false;
}

}  // namespace dirov::core
