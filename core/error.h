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

// The normal matrix of a least-squares fit is singular to rounding: the data do not determine
// every unknown.
class SingularMatrixError : public Error {
  public:
    using Error::Error;
};

// A result came out as infinity or not-a-number: nothing is published.
class NonFiniteResultError : public Error {
  public:
    NonFiniteResultError()
        : Error(
              "The result is not a finite number: the coefficients or the boxes hold values "
              "too large to analyse. Check the fringe points, the wavelengths and \"Waves/ "
              "Fringe\", then APPLY again.") {}
};

}  // namespace dirov
