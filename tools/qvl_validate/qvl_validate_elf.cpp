/*
 * Lists the symbols a shared object exports by parsing its bytes in memory, so none of its code
 * runs. The file is loaded whole, then the header, the section table and the single dynamic symbol
 * table are read in that order, each step relying on the checks of the one before. Ranges are
 * tested before anything is copied out of the image. A failure stops the reading with a reason in
 * error, and symbols gathered up to then may remain in the output.
 */
#include "qvl_validate_elf.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace qvl_validate {
namespace {

// The whole file; every offset read from it is checked against its size.
class ElfImage {
public:
    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    std::size_t Size() const { return m_bytes.size(); }
    bool Holds(uint64_t offset, uint64_t length) const {
        // Subtracting avoids a sum that could wrap. In a 100-byte file, offset 90 with length 2^64
        // - 50 would add up to 40 and seem to fit, but the length is compared with the 10 bytes
        // left.
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    template <class T>
    T At(uint64_t offset) const {
        T value;
        // Offsets in the file need not be aligned for T, so the bytes are copied rather than cast.
        // The caller must have checked the range with Holds.
        std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return value;
    }
    const char* Text(uint64_t offset) const { return m_bytes.data() + offset; }

private:
    std::vector<char> m_bytes;
};

bool ReadHeader(const ElfImage& img, Elf64_Ehdr& eh, std::string& error) {
    // The comma expression stores the reason and then returns false.
    if (!img.Holds(0, sizeof(Elf64_Ehdr))) return error = "shorter than an ELF header", false;
    eh = img.At<Elf64_Ehdr>(0);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) return error = "not an ELF file", false;
    if (eh.e_ident[EI_CLASS] != ELFCLASS64) return error = "not a 64-bit ELF file", false;
    // Fields are used as they lie in the file, without byte swapping.
    if (eh.e_ident[EI_DATA] != ELFDATA2LSB) return error = "not a little-endian ELF file", false;
    if (eh.e_shoff == 0) return error = "no section headers", false;
    // ReadSections steps through the table by sizeof(Elf64_Shdr), which is right only if the file
    // uses the same entry size.
    if (eh.e_shentsize != sizeof(Elf64_Shdr))
        return error = "unexpected section header size", false;
    return true;
}

bool ReadSections(const ElfImage& img, const Elf64_Ehdr& eh, std::vector<Elf64_Shdr>& sections,
                  std::string& error) {
    uint64_t count = eh.e_shnum;
    // With many sections the count lives in the first header's size field.
    if (count == 0) {
        if (!img.Holds(eh.e_shoff, sizeof(Elf64_Shdr)))
            return error = "section headers outside the file", false;
        count = img.At<Elf64_Shdr>(eh.e_shoff).sh_size;
    }
    // The division comes first because the product could wrap: 2^58 headers of 64 bytes multiply
    // to 0, which Holds would accept. It also bounds the resize below by the file size.
    if (count > img.Size() / sizeof(Elf64_Shdr) ||
        !img.Holds(eh.e_shoff, count * sizeof(Elf64_Shdr)))
        return error = "section headers outside the file", false;
    sections.resize(count);
    for (uint64_t i = 0; i < count; ++i)
        sections[i] = img.At<Elf64_Shdr>(eh.e_shoff + i * sizeof(Elf64_Shdr));
    return true;
}

bool IsExportBinding(unsigned bind) {
    return bind == STB_GLOBAL || bind == STB_WEAK || bind == STB_GNU_UNIQUE;
}

bool ReadSymbols(const ElfImage& img, const std::vector<Elf64_Shdr>& sections,
                 const Elf64_Shdr& dynsym, std::vector<ElfSymbol>& out, std::string& error) {
    if (dynsym.sh_entsize != sizeof(Elf64_Sym))
        return error = "unexpected symbol entry size", false;
    if (!img.Holds(dynsym.sh_offset, dynsym.sh_size))
        return error = ".dynsym outside the file", false;
    // sh_link is an index into the section table, so it is checked before use.
    if (dynsym.sh_link >= sections.size()) return error = ".dynsym links to no section", false;
    const Elf64_Shdr& strtab = sections[dynsym.sh_link];
    if (strtab.sh_type != SHT_STRTAB)
        return error = ".dynsym links to a section that is no string table", false;
    if (!img.Holds(strtab.sh_offset, strtab.sh_size))
        return error = ".dynstr outside the file", false;

    const uint64_t count = dynsym.sh_size / sizeof(Elf64_Sym);
    // Entry 0 is the reserved null symbol.
    for (uint64_t i = 1; i < count; ++i) {
        const auto sym = img.At<Elf64_Sym>(dynsym.sh_offset + i * sizeof(Elf64_Sym));
        const unsigned bind = ELF64_ST_BIND(sym.st_info);
        // Undefined entries are imports, and local ones are not visible to other modules.
        if (sym.st_shndx == SHN_UNDEF || !IsExportBinding(bind)) continue;
        if (sym.st_name >= strtab.sh_size) return error = "symbol name outside .dynstr", false;
        const char* name = img.Text(strtab.sh_offset + sym.st_name);
        // The check above leaves room at least 1. In a 20-byte table a name at 15 has room 5, so
        // four characters and their null fit, while a length of 5 means no terminator was found.
        const std::size_t room = std::size_t(strtab.sh_size - sym.st_name);
        const std::size_t len = strnlen(name, room);
        if (len == room) return error = "unterminated symbol name in .dynstr", false;
        out.push_back(
            ElfSymbol{std::string(name, len), bind, unsigned(ELF64_ST_TYPE(sym.st_info))});
    }
    return true;
}

}  // namespace

bool ReadExportedSymbols(const std::string& path, std::vector<ElfSymbol>& out, std::string& error) {
    out.clear();
    ElfImage img;
    if (!img.Load(path)) return error = "cannot read " + path, false;
    Elf64_Ehdr eh{};
    std::vector<Elf64_Shdr> sections;
    if (!ReadHeader(img, eh, error) || !ReadSections(img, eh, sections, error)) return false;

    const Elf64_Shdr* dynsym = nullptr;
    // The loop runs on after a match so that a second table is noticed. The pointer stays valid
    // because sections is not resized again.
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type != SHT_DYNSYM) continue;
        if (dynsym) return error = "more than one .dynsym", false;
        dynsym = &s;
    }
    if (!dynsym) return error = "no dynamic symbol table", false;
    return ReadSymbols(img, sections, *dynsym, out, error);
}

}  // namespace qvl_validate
