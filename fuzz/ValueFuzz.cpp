// The console's value text (numbers, text, vectors, lists, maps, names) and its argument
// splitter. Anything may be refused with a ValueError; nothing else may happen, and a value that
// was read prints in a form that reads back to the same print.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "host/core/Errors.h"
#include "host/core/Value.h"

namespace {

void CheckPrintReadsBack(const qv::Value& value) {
    const std::string printed = qv::FormatValue(value);
    qv::Value again;
    try {
        again = qv::ParseValue(printed);
    } catch (const qv::ValueError& e) {
        std::cerr << "a printed value does not read back: " << printed << "\n  " << e.what() << '\n';
        std::abort();
    }
    if (qv::FormatValue(again) != printed) {
        std::cerr << "a printed value reads back as another: " << printed << " -> " << qv::FormatValue(again) << '\n';
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CheckPrintReadsBack(qv::ParseValue(text));
    } catch (const qv::ValueError&) {
    }
    try {
        for (const std::string& piece : qv::SplitValues(text)) {
            try {
                qv::ParseValue(piece);
            } catch (const qv::ValueError&) {
            }
        }
    } catch (const qv::ValueError&) {
    }
    return 0;
}
