#pragma once
// Errors that end the run. Ordinary conditions never throw (see the game's rules); a component
// hook that throws anything else is logged and the frame goes on.
#include <cstddef>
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

// `index` into something of `size` entries; otherwise std::out_of_range saying which index and
// which range, for operations the console or the data may call with any number.
inline std::size_t CheckedIndex(long long index, std::size_t size, const std::string& what) {
    if (index < 0 || static_cast<unsigned long long>(index) >= size)
        throw std::out_of_range(what + ": index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(static_cast<long long>(size) - 1));
    return static_cast<std::size_t>(index);
}

}  // namespace qv
