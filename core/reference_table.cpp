/*
 * Reference-table commands as free functions over the workspace: recombining the results and
 * reference columns into ZernikeCoef, copying and clearing cells, and deciding which cells and
 * keys editing accepts. ReapplyReference computes on a copy and assigns it to `ws` only after
 * CalcAberrations returns, so a throw leaves `ws` unchanged.
 */
#include "core/reference_table.h"

#include "core/aberrations.h"
#include "core/number_format.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"

namespace dirov::core {

void ReapplyReference(Workspace& ws, Progress& progress) {
    Workspace next = ws;  // computed here, committed at the end
    next.WavesPerFringe = ReadWavesPerFringe(next);
    const double wpf = static_cast<double>(next.WavesPerFringe);
    // The loop also stops at the results table's last data row, even when ZernikeTopIndex is
    // larger.
    for (int t = 0; t <= next.ZernikeTopIndex && t + 1 < next.resultsTable.rows(); ++t) {
        const double fitted = parseLenient(next.resultsTable.cell(t + 1, 1), next.locale);
        const double ref = parseLenient(next.referenceTable.cell(t + 1, 1), next.locale);
        double c = fitted * wpf - wpf * ref;
        if (c == 0) c = 1e-8;
        next.ZernikeCoef[static_cast<std::size_t>(t)] = c;
    }
    CalcAberrations(next, progress);
    ws = std::move(next);
}

void CopyCoefficientToReference(Workspace& ws, int row) {
    if (row <= 0 || row >= ws.resultsTable.rows() || row >= ws.referenceTable.rows()) return;
    const std::string& text = ws.resultsTable.cell(row, 1);
    ws.referenceTable.setCell(row, 1, text.empty() ? "0" : text);
}

void ClearReferenceTable(Workspace& ws) {
    for (int row = 1; row < ws.referenceTable.rows(); ++row) ws.referenceTable.setCell(row, 1, "0");
}

bool BeginReferenceEdit(Workspace& ws, int row, int col) {
    // ZernikeTopIndex is changed even when the call then returns false.
    if (ws.ZernikeTopIndex == 0) ws.ZernikeTopIndex = 24;
    return col == 1 && row >= 1 && row < ws.referenceTable.rows() && row <= ws.ZernikeTopIndex + 2;
}

// In ASCII, 45..57 covers '-', '.', '/' and the digits '0' to '9'.
bool AcceptsReferenceKey(char key) { return key == '\b' || (key >= 45 && key <= 57); }

void StoreUserData(Workspace& ws, const std::array<std::string, 5>& boxes) { ws.userData = boxes; }

}  // namespace dirov::core
