// .txt: an accepted file gives five texts that write back to a file reading the same.
#include <cstdint>

#include "core/error.h"
#include "files/user_data_file.h"
#include "fuzz/fuzz_input.h"

using namespace dirov;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput("in.txt", data, size);
    files::UserData texts;
    try {
        texts = files::ReadUserDataFile(path);
    } catch (const FileError&) {
        return 0;
    }
    const std::string text = files::UserDataFileText(texts);
    const std::string again = fuzz::WriteInput(
        "again.txt", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    DIROV_FUZZ_CHECK(files::ReadUserDataFile(again) == texts);
    return 0;
}
