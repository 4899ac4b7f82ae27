#pragma once
// The reference coefficient table (MSFlexGrid2) and the commands of the Zernike page.
// Both tables hold fringes as text; row t + 1 is term t, column 1 the coefficient.
#include <array>
#include <string>

namespace dirov::core {

class Progress;
struct Workspace;

// "Update/Subtract  Ref. Zernike": ZernikeCoef(t) = (fitted - reference) * WavesPerFringe for
// t = 0..ZernikeTopIndex, read from the cell texts, then CalcAberrations. Either completes or
// throws with the workspace unchanged.
void ReapplyReference(Workspace& ws, Progress& progress);

// " COPY Coeff. -->": copies results row `row` into the same reference row ("0" when empty).
// Row 0 (the heading) or a row outside the tables changes nothing.
void CopyCoefficientToReference(Workspace& ws, int row);

// "CLEAR  Ref. Grid": every data row of the reference column reads "0".
void ClearReferenceTable(Workspace& ws);

// Whether a cell of the reference table may be edited. Before the first analysis the
// editable rows are those of the "Auto" choice, so ZernikeTopIndex is set to 24 first.
bool BeginReferenceEdit(Workspace& ws, int row, int col);

// The characters the entry box takes: Backspace and "-", ".", "/", "0".."9".
bool AcceptsReferenceKey(char key);

// The five user-data texts in file order: date, operator, instrument, optic description, notes.
// "STORE  user data" copies the boxes into them.
void StoreUserData(Workspace& ws, const std::array<std::string, 5>& boxes);

}  // namespace dirov::core
