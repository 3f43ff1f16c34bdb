// Fuzz target of the resource library reader: any bytes are either refused or give a library whose every
// listed resource can be looked up (found with bounded bytes, or missing when damaged), and whose pictures
// go through the bitmap reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/bitmap.h"
#include "platform/storage/libraries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::ModuleHandle library = platform::LoadResourceArchive(data, size);
    if (library == nullptr) return 0;
    for (const char* type : {"BITMAP", "WAVE"}) {
        for (const std::string& name : platform::ListResources(library, type)) {
            std::vector<std::uint8_t> bytes;
            if (!platform::FindResourceData(library, type, name.c_str(), &bytes) && !bytes.empty()) __builtin_trap();
            if (std::string(type) == "BITMAP") {
                platform::Bitmap bitmap;
                platform::LoadBitmapResource(library, name.c_str(), &bitmap);
            }
        }
    }
    std::vector<std::uint8_t> bytes;
    platform::FindResourceData(library, "bitmap", "q0", &bytes);
    platform::FreeModule(library);
    return 0;
}
