// Libraries loaded by name.
//
// Resource libraries are zip archives (libzip) whose entries are TYPE/NAME.EXT: "BITMAP/SP92.bmp",
// "WAVE/BOING.wav" (docs/ARCHITECTURE.md). The whole archive is read into memory once and an index of
// lower-cased "type/name" is built at load, so a lookup is one hash probe and one entry read; the archive is
// never rescanned. libzip's archive object is not safe for concurrent reads, so entry reads hold the
// module's lock (the sound and picture loaders may run on different threads).
//
// Code libraries are dlopen handles. Program resources are tables registered at start-up.
#include "platform/storage/libraries.h"

#include <dlfcn.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/storage/data_folders.h"
#include "platform/storage/file_names.h"

#ifndef TDR_LIBS_FROM_PROGRAM
#define TDR_LIBS_FROM_PROGRAM "../lib/tundrop"
#endif

namespace platform {

namespace {

// Bounds on what an archive may make us allocate: far above anything the game ships, far below what a
// damaged or hostile archive could ask for.
constexpr std::size_t kMaxArchiveBytes = std::size_t{512} << 20;
constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{64} << 20;

}  // namespace

struct Module {
    // Resource library.
    std::vector<std::uint8_t> archiveBytes;  // what `archive` reads from; must outlive it
    zip_t* archive = nullptr;
    std::unordered_map<std::string, zip_uint64_t> index;     // lower-cased "type/name" -> entry
    std::vector<std::pair<std::string, std::string>> names;  // (type, name) as spelt, archive order
    std::mutex readLock;
    // Code library.
    void* code = nullptr;
};

namespace {

// Splits "TYPE/NAME.EXT" into its type and its name less the last extension. False for folders, entries
// nested deeper and empty names.
bool SplitEntryName(const char* entry, std::string* type, std::string* name)
{
    if (entry == nullptr) return false;
    std::string full(entry);
    std::size_t slash = full.find('/');
    if (slash == std::string::npos || slash == 0) return false;
    std::string leaf = full.substr(slash + 1);
    if (leaf.empty() || leaf.find('/') != std::string::npos) return false;
    std::size_t dot = leaf.find_last_of('.');
    if (dot != std::string::npos && dot > 0) leaf.resize(dot);
    if (leaf.empty()) return false;
    *type = full.substr(0, slash);
    *name = leaf;
    return true;
}

std::string IndexKey(const std::string& type, const std::string& name)
{
    return LowerAscii(type) + "/" + LowerAscii(name);
}

ModuleHandle OpenArchive(std::vector<std::uint8_t> bytes)
{
    if (bytes.empty()) return nullptr;
    auto* module = new Module;
    module->archiveBytes = std::move(bytes);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(module->archiveBytes.data(), module->archiveBytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        delete module;
        return nullptr;
    }
    // The consistency check makes libzip compare the central directory with the local headers, so a
    // damaged archive fails here rather than entry by entry.
    module->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (module->archive == nullptr) {
        zip_source_free(source);
        delete module;
        return nullptr;
    }

    zip_int64_t count = zip_get_num_entries(module->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(module->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        std::string type, name;
        if (!SplitEntryName(entry, &type, &name)) continue;
        // The first of two entries that differ only in case wins, as documented.
        if (module->index.emplace(IndexKey(type, name), static_cast<zip_uint64_t>(i)).second)
            module->names.emplace_back(type, name);
    }
    return module;
}

// "TDRgr95.dll" -> "TDRgr95.zip": the game asks for its resource libraries by their original names.
std::string ArchiveName(const char* name)
{
    std::string result(name);
    if (result.size() >= 4 && EqualIgnoringCase(result.substr(result.size() - 4), ".dll"))
        result = result.substr(0, result.size() - 4) + ".zip";
    return result;
}

std::mutex g_programResourcesLock;
std::vector<const ProgramResource*> g_programResources;  // into the registered tables; the latest match wins

}  // namespace

ModuleHandle LoadResourceLibrary(const char* name)
{
    if (name == nullptr || name[0] == '\0') return nullptr;
    std::string archive = ArchiveName(name);
    std::vector<std::string> candidates;
    if (archive.find('/') != std::string::npos) {
        candidates.push_back(archive);
    } else {
        for (const std::string& folder : DataSearchPath()) candidates.push_back(folder + archive);
    }
    for (const std::string& candidate : candidates) {
        std::string path = ResolveFileName(candidate);
        if (path.empty()) continue;
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(path, kMaxArchiveBytes, &bytes)) continue;
        // The first archive found is the library, readable or not: a damaged one is not passed over for
        // another copy further down the path, which would hide the damage.
        return OpenArchive(std::move(bytes));
    }
    return nullptr;
}

ModuleHandle LoadResourceArchive(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > kMaxArchiveBytes) return nullptr;
    return OpenArchive(std::vector<std::uint8_t>(data, data + size));
}

std::vector<std::string> PrivateLibraryFolders()
{
    std::string program = ProgramFolder();
    if (program.empty()) return {};
    std::string installed = TDR_LIBS_FROM_PROGRAM;
    if (installed.empty()) return {program};
    if (installed.back() != '/') installed += '/';
    std::string folder =
        std::filesystem::path(installed[0] == '/' ? installed : program + installed).lexically_normal();
    if (folder.back() != '/') folder += '/';
    return {program, folder};
}

std::string CodeLibraryFileName(const std::string& name)
{
    constexpr std::size_t kDll = 4;
    if (name.find('/') != std::string::npos || name.size() <= kDll) return name;
    std::string ending = name.substr(name.size() - kDll);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending != ".dll") return name;
    return "lib" + name.substr(0, name.size() - kDll) + ".so";
}

ModuleHandle LoadCodeLibrary(const char* name)
{
    if (name == nullptr || name[0] == '\0') return nullptr;
    void* code = nullptr;
    std::string library = CodeLibraryFileName(name);
    if (library.find('/') == std::string::npos) {
        // The program's own folder first, where a development build keeps its libraries; then the installed game's private library folder; then the system's path.
        for (const std::string& folder : PrivateLibraryFolders()) {
            std::string candidate = folder + library;
            if (::access(candidate.c_str(), R_OK) != 0) continue;
            code = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (code != nullptr) break;
        }
    }
    if (code == nullptr) code = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (code == nullptr) return nullptr;
    auto* module = new Module;
    module->code = code;
    return module;
}

void FreeModule(ModuleHandle module)
{
    if (module == nullptr) return;
    if (module->archive != nullptr) zip_discard(module->archive);
    if (module->code != nullptr) ::dlclose(module->code);
    delete module;
}

void* FindEntryPoint(ModuleHandle module, const char* name)
{
    if (module == nullptr || module->code == nullptr || name == nullptr) return nullptr;
    return ::dlsym(module->code, name);
}

bool FindResourceData(ModuleHandle module, const char* type, const char* name, std::vector<std::uint8_t>* data)
{
    data->clear();
    if (module == nullptr || module->archive == nullptr || type == nullptr || name == nullptr) return false;
    auto found = module->index.find(IndexKey(type, name));
    if (found == module->index.end()) return false;

    std::lock_guard<std::mutex> lock(module->readLock);
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(module->archive, found->second, 0, &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0 ||
        info.size > kMaxEntryBytes)
        return false;
    zip_file_t* file = zip_fopen_index(module->archive, found->second, 0);
    if (file == nullptr) return false;
    data->resize(static_cast<std::size_t>(info.size));
    std::size_t done = 0;
    bool ok = true;
    while (done < data->size()) {
        zip_int64_t got = zip_fread(file, data->data() + done, data->size() - done);
        if (got <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // One more read reaches the end of the entry, where libzip checks its CRC: a damaged entry is missing.
    std::uint8_t extra = 0;
    if (ok && zip_fread(file, &extra, 1) != 0) ok = false;
    zip_fclose(file);
    if (!ok) data->clear();
    return ok;
}

std::vector<std::string> ListResources(ModuleHandle module, const char* type)
{
    std::vector<std::string> result;
    if (module == nullptr || type == nullptr) return result;
    for (const auto& [entryType, entryName] : module->names)
        if (EqualIgnoringCase(entryType, type)) result.push_back(entryName);
    return result;
}

void RegisterProgramResources(const ProgramResource* table, std::size_t count)
{
    if (table == nullptr) return;
    std::lock_guard<std::mutex> lock(g_programResourcesLock);
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].type != nullptr && table[i].name != nullptr) g_programResources.push_back(&table[i]);
}

const ProgramResource* FindProgramResource(const char* type, const char* name)
{
    if (type == nullptr || name == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(g_programResourcesLock);
    // Newest first: a later table (a test's, a tool's) overrides what start-up registered. The tables are
    // static data that live for the whole run, so the pointer stays good.
    for (auto it = g_programResources.rbegin(); it != g_programResources.rend(); ++it)
        if (EqualIgnoringCase((*it)->type, type) && EqualIgnoringCase((*it)->name, name)) return *it;
    return nullptr;
}

}  // namespace platform
