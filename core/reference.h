#pragma once
// The reference Zernike table (MSFlexGrid2, fringes): re-applying it to the current fit,
// copying a results cell into it, clearing it, filling it from records read from a file, and
// the rules of editing one of its cells, as a plain model the window drives.
#include <string>
#include <vector>

namespace dirov::core {

class Progress;
struct Workspace;

// "Update/Subtract  Ref. Zernike": ZernikeCoef(t) = fitted * WavesPerFringe - WavesPerFringe * ref
// for t = 0..ZernikeTopIndex, the fitted value read from the results table's text; then the
// figures (and, in aspheric analysis, the best-fit conic) are recomputed. All or nothing.
void ReapplyReference(Workspace& ws, Progress& progress);

// " COPY Coeff. -->": copies results row resultsRow's coefficient text into the same reference
// row ("0" for an empty cell). Row 0 (the heading) or a row outside the table changes nothing.
// Returns true when a cell was copied.
bool CopyCoefficientToReference(Workspace& ws, int resultsRow);

// "CLEAR  Ref. Grid": every data row of the reference column becomes "0".
void ClearReference(Workspace& ws);

// One record of a coefficient file as the reference loader takes it.
struct ReferenceRecord {
    std::string termText;  // the first item, as written
    double value = 0;      // the coefficient in fringes
};
// Fills reference rows 1..records.size() (at most 50): column 0 the term text, column 1 the
// value with six decimals; the other data rows of column 1 become empty.
void SetReferenceFromRecords(Workspace& ws, const std::vector<ReferenceRecord>& records);

// The free-text entry box (TxtDataEntry) laid over a reference cell while it is edited.
class ReferenceCellEditor {
  public:
    // The user selects cell (row, col). Sets ZernikeTopIndex to 24 when no analysis has run.
    // Editing starts only for column 1 of a data row r <= ZernikeTopIndex + 2; returns whether
    // it started. The box receives the cell's text, all of it selected.
    bool begin(Workspace& ws, int row, int col);
    // A key typed into the box: Backspace (8) and codes 45..57 ("-", ".", "/", "0".."9") are
    // accepted, anything else (Enter included) is discarded. On an accepted key the cell takes
    // the box's text as it stood before the key. Returns whether the key was accepted.
    bool keyPress(Workspace& ws, int keyCode);
    // Leaving the cell or moving the view: the box's final text goes into the cell.
    void commit(Workspace& ws);
    // Any other way out: the box is hidden, the cell keeps the text of the last keystroke.
    void drop();
    // The box changed other than by a key at its end (caret moved, Delete, a paste): the
    // model takes the box's text so that the next key and the commit see what the user sees.
    void setText(std::string text);

    bool editing() const { return m_editing; }
    const std::string& text() const { return m_text; }
    int row() const { return m_row; }

  private:
    bool m_editing = false;
    bool m_allSelected = false;
    int m_row = 0;
    std::string m_text;
};

}  // namespace dirov::core
