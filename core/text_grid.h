/*
 * Stores rows × cols strings row-major in one vector. Every cell access passes through index,
 * which throws Error for any row or column outside the grid. Two grids compare equal when their
 * sizes and all cell texts match.
 */
#pragma once
// A table of cell texts, the model behind a coefficient table: the text is the value.
#include <string>
#include <vector>

#include "core/error.h"

namespace dirov::core {

class TextGrid {
  public:
    // Every cell starts as an empty string. The size is multiplied as int before conversion.
    TextGrid(int rows, int cols)
        : m_rows(rows), m_cols(cols), m_cells(static_cast<std::size_t>(rows * cols)) {}

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    const std::string& cell(int row, int col) const { return m_cells[index(row, col)]; }
    void setCell(int row, int col, std::string text) { m_cells[index(row, col)] = std::move(text); }
    bool operator==(const TextGrid&) const = default;

  private:
    // Row-major layout: in a grid with 3 columns, cell (2, 1) is element 2·3 + 1 = 7.
    std::size_t index(int row, int col) const {
        if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
            throw Error("table cell (" + std::to_string(row) + ", " + std::to_string(col) +
                        ") is outside the table");
        return static_cast<std::size_t>(row * m_cols + col);
    }
    int m_rows;
    int m_cols;
    std::vector<std::string> m_cells;
};

}  // namespace dirov::core
