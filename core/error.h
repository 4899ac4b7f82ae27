#pragma once
// The one exception family of the plain libraries. The window that started a command
// catches it at the command boundary and shows what(); the workspace is left unchanged.
#include <stdexcept>
#include <string>

namespace dirov {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    // The caption of the message box that shows it.
    virtual const char* title() const noexcept { return "Error"; }
};

// A condition the user can correct (no points, zero wavelength, ...).
class InputError : public Error {
  public:
    using Error::Error;
};

// A file that cannot be read or written; the message names the file and, where known, the line.
class FileError : public Error {
  public:
    using Error::Error;
};

// The normal matrix of a least-squares fit has a pivot of exactly 0.
class SingularMatrixError : public Error {
  public:
    using Error::Error;
};

}  // namespace dirov
