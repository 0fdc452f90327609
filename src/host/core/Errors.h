#pragma once
// Errors that end the run. Ordinary conditions never throw (see the game's rules); a component
// hook that throws anything else is logged and the frame goes on.
#include <stdexcept>
#include <string>

namespace qv {

// Bad scene, template or settings data: reported with file, object path, component and field,
// and the program exits non-zero.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the wrong form for where it is put; the loader and the console add where it was.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qv
