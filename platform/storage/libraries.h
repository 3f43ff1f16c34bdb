// Libraries loaded by name: resource libraries (zip archives of named BITMAP and WAVE resources, names
// matched without regard to case) and code libraries with entry points (dlopen). Also the program's own
// resources, compiled into it (the palette picture "ALL2").
//
// Game thread (resource lookups are read-only and may be made from any thread once loaded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Module;  // opaque
using ModuleHandle = Module*;

// Loads a resource library by its name (as "TDRgr95.zip") from the first folder of the data search path
// (data_folders.h) that holds it; a path with a folder is taken as it is. Null when not found or not a
// readable archive (a damaged first copy is not passed over for one further down).
ModuleHandle LoadResourceLibrary(const char* name);
// The same from an archive's bytes already in memory (tests, tools, the fuzz target). Null when the bytes are
// not a readable archive.
ModuleHandle LoadResourceArchive(const std::uint8_t* data, std::size_t size);
// The names of every resource of a type in a resource library, as spelt in the archive, in archive order.
std::vector<std::string> ListResources(ModuleHandle module, const char* type);
// Loads a code library by name (dlopen): from the first of PrivateLibraryFolders() that has it, else
// through the system's library path.
// A Windows name "NAME.dll" stands for "libNAME.so". Null when absent.
ModuleHandle LoadCodeLibrary(const char* name);
// The folders of the game's own code libraries, in order: the program's folder (a development build keeps
// them beside the program), then the installed game's private library folder, found relative to the
// program (PREFIX/games/tdr95 -> PREFIX/lib/<multiarch>/tundrop/). Each ends with '/'.
std::vector<std::string> PrivateLibraryFolders();
// The file a code library name is looked for as ("iforce.dll" -> "libiforce.so"; other names unchanged).
std::string CodeLibraryFileName(const std::string& name);
void FreeModule(ModuleHandle module);
// An entry point of a code library, or null.
void* FindEntryPoint(ModuleHandle module, const char* name);

// The bytes of a resource of the given type ("BITMAP", "WAVE") and name, names and types compared without
// regard to case. False when the library is null or has no such resource; `data` is then left empty.
bool FindResourceData(ModuleHandle module, const char* type, const char* name, std::vector<std::uint8_t>* data);

// Program resources: tables compiled into the executable or a library, registered once at start.
struct ProgramResource {
    const char* type;
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
};
void RegisterProgramResources(const ProgramResource* table, std::size_t count);
// A program resource's bytes, or null when none of that type and name (case-insensitive) is registered.
const ProgramResource* FindProgramResource(const char* type, const char* name);

}  // namespace platform
