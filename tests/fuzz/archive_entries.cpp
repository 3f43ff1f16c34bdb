// Fuzz target of our use of the resource archives, deeper than raw bytes reach: the input describes the
// entries of an archive (name, type folder, stored or deflated, content) and then damage to the archive
// built from them (bytes changed at chosen places). Raw bytes rarely get past the archive's directory, so
// the lookups, the reads of deflated entries with wrong sizes or checksums, and the pictures inside are
// reached this way. Every listed resource must then be found with bounded bytes or missing when damaged.
//
// Input: [count] then per entry [flags][name length][name][size low][size high][content], then pairs of
// [offset low][offset high][xor] applied to the built archive. Flags: 1 deflated, 2 a sound (else a
// picture), 4 the name in other case, 8 a directory entry of that name.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/bitmap.h"
#include "platform/storage/libraries.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::vector<std::uint8_t> Bytes(std::size_t count)
    {
        std::size_t take = count < size - at ? count : size - at;
        std::vector<std::uint8_t> out(data + at, data + at + take);
        at += take;
        return out;
    }
};

struct Entry {
    std::string name;
    std::vector<std::uint8_t> content;
    bool deflated = false;
    bool directory = false;
};

// The archive of the entries, written by the archive library itself so that it is well formed.
std::vector<std::uint8_t> BuildArchive(const std::vector<Entry>& entries)
{
    std::vector<std::uint8_t> out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (target == nullptr) return out;
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
    if (archive == nullptr) {
        zip_source_free(target);
        return out;
    }
    for (const Entry& entry : entries) {
        if (entry.directory) {
            zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW);
            continue;
        }
        zip_source_t* content = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        if (content == nullptr) continue;
        zip_int64_t index = zip_file_add(archive, entry.name.c_str(), content, ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(content);
            continue;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(target);
        return out;
    }
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size > 0) {
            out.resize(static_cast<std::size_t>(size));
            zip_int64_t got = zip_source_read(target, out.data(), out.size());
            out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    std::vector<Entry> entries;
    int count = in.Byte() % 8 + 1;
    for (int i = 0; i < count && in.More(); ++i) {
        Entry entry;
        std::uint8_t flags = in.Byte();
        std::vector<std::uint8_t> name = in.Bytes(in.Byte() % 16);
        std::string leaf(name.begin(), name.end());
        if (flags & 4)
            for (char& c : leaf)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
        entry.name = std::string(flags & 2 ? "WAVE/" : ((flags & 4) ? "bitmap/" : "BITMAP/")) + leaf +
                     (flags & 2 ? ".wav" : ".bmp");
        entry.directory = (flags & 8) != 0;
        if (entry.directory) entry.name += "/";
        std::size_t length = in.Byte();
        length |= static_cast<std::size_t>(in.Byte() % 16) << 8;
        entry.content = in.Bytes(length);
        entry.deflated = (flags & 1) != 0;
        entries.push_back(std::move(entry));
    }
    std::vector<std::uint8_t> archive = BuildArchive(entries);
    while (in.More() && !archive.empty()) {
        std::size_t offset = in.Byte();
        offset |= static_cast<std::size_t>(in.Byte()) << 8;
        archive[offset % archive.size()] ^= in.Byte();
    }

    platform::ModuleHandle library = platform::LoadResourceArchive(archive.data(), archive.size());
    if (library == nullptr) return 0;
    for (const char* type : {"BITMAP", "WAVE", "bitmap"}) {
        for (const std::string& name : platform::ListResources(library, type)) {
            std::vector<std::uint8_t> bytes;
            bool found = platform::FindResourceData(library, type, name.c_str(), &bytes);
            if (!found && !bytes.empty()) __builtin_trap();
            if (found && bytes.size() > archive.size() * 1100 + 65536) __builtin_trap();  // bounded by deflate's ratio
            if (type[0] != 'W') {
                platform::Bitmap bitmap;
                platform::LoadBitmapResource(library, name.c_str(), &bitmap);
            }
        }
    }
    // Every entry as it was described is looked up too, listed or not (names in the other case included).
    for (const Entry& entry : entries) {
        std::size_t slash = entry.name.find('/');
        std::string type = entry.name.substr(0, slash);
        std::string name = entry.name.substr(slash + 1);
        std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
        std::vector<std::uint8_t> bytes;
        platform::FindResourceData(library, type.c_str(), name.c_str(), &bytes);
    }
    platform::FreeModule(library);
    return 0;
}
