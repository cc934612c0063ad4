// Reads the dynamic symbol table of an ELF64 shared object from its section
// headers (.dynsym and the string table it links to), without the loader.
#pragma once
#include <string>
#include <vector>

namespace qvl_validate {

struct ElfSymbol {
    std::string name;
    unsigned bind = 0;  // STB_GLOBAL, STB_WEAK, STB_GNU_UNIQUE
    unsigned type = 0;  // STT_FUNC, STT_OBJECT, ...
};

// The defined symbols of global, weak or unique binding, in table order.
// False with a reason in error when the file is not a well-formed
// little-endian ELF64 object with one dynamic symbol table.
bool ReadExportedSymbols(const std::string& path, std::vector<ElfSymbol>& out, std::string& error);

}  // namespace qvl_validate
