// The resources and the kind of the built program file, read from QuorvelPlayer.exe itself
// (its path is the program's one argument) the way Windows reads them: the version block
// through the version API, the icon and the manifest as resources of the file loaded as data,
// the subsystem and the imported DLLs from the file's PE headers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Set once by main from the single command-line argument before any test runs; every test reads
// the program file through this path.
std::wstring g_program;  // the program file under test

// Converts the UTF-8 argument with two calls: the first returns the number of UTF-16 units needed,
// the second fills a string of that size. An empty input gives size 0 and an empty result.
std::wstring Wide(const std::string& utf8) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// The program file's resources, loaded as data: nothing in it runs.
class ProgramResources {
 public:
  // Loading as a data file and image resource maps the file only for resource lookup, so no code
  // in it runs and none of its imported DLLs is loaded. module_ stays null when the load fails,
  // which Loaded reports.
  ProgramResources()
      : module_(LoadLibraryExW(g_program.c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ProgramResources() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // Copying is deleted so that only one object frees the module handle.
  ProgramResources(const ProgramResources&) = delete;
  ProgramResources& operator=(const ProgramResources&) = delete;

  bool Loaded() const { return module_ != nullptr; }

  // The bytes of resource `name` of `type`; empty when there is none.
  std::string Bytes(const wchar_t* name, const wchar_t* type) const {
    // The resource data belongs to the loaded module, so it is copied into the returned string
    // while module_ is still loaded. SizeofResource gives the byte count because the data carries
    // no terminator.
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const auto* data = static_cast<const char*>(LockResource(loaded));
    return data == nullptr ? std::string() : std::string(data, SizeofResource(module_, found));
  }

 private:
  HMODULE module_;
};

// Asks for the size first and then reads the whole version block into a buffer of that size. An
// empty vector means the file has no version resource or could not be read, which the tests assert
// against.
std::vector<char> VersionBlock() {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(g_program.c_str(), &ignored);
  std::vector<char> block(size);
  if (size == 0 || !GetFileVersionInfoW(g_program.c_str(), 0, size, block.data())) block.clear();
  return block;
}

// Looks the key up in the string table for language 0409 and code page 04E4, the same pair the
// Translation check expects. "?" stands for a missing or empty value, so a failing EXPECT_EQ still
// shows something readable.
std::wstring StringValue(std::vector<char>& block, const std::wstring& key) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = L"\\StringFileInfo\\040904E4\\" + key;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"?";
  // The value points into block as a null-terminated wide string, so it is copied here before
  // block goes away.
  return std::wstring(static_cast<const wchar_t*>(value));
}

DWORD PackedHigh(int major, int minor) {
  return static_cast<DWORD>(major << 16 | minor);
}

TEST(VersionBlock, FixedPartNamesTheVersionsOfARelease32BitWindowsApplication) {
  auto block = VersionBlock();
  ASSERT_FALSE(block.empty());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path "\\" yields the VS_FIXEDFILEINFO structure; its length is checked before any
  // field is read.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, PackedHigh(1, 0));
  EXPECT_EQ(fixed->dwFileVersionLS, PackedHigh(3, 48));
  EXPECT_EQ(fixed->dwProductVersionMS, PackedHigh(1, 0));
  EXPECT_EQ(fixed->dwProductVersionLS, PackedHigh(0, 0));
  // All six standard flag bits are declared in the mask while none is set, so the build carries no
  // debug, prerelease or patched flag.
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(VersionBlock, OneUsEnglishStringTableHoldsVersionsAndNames) {
  auto block = VersionBlock();
  ASSERT_FALSE(block.empty());
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
  } cases[] = {
      {L"FileVersion", L"1.0.3.48"},
      {L"ProductVersion", L"1.0.0.0"},
      {L"FileDescription", L"QuorvelPlayer"},
      {L"ProductName", L"QuorvelPlayer"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringValue(block, c.key), c.value);
  }
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // Exactly one translation is allowed: a pair of WORDs, the language id followed by the code
  // page.
  ASSERT_EQ(length, 2 * sizeof(WORD));
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1252);
}

#pragma pack(push, 2)
// Packing to 2 gives the stored icon group layout, a 6-byte header and 14-byte entries, which the
// size check in the icon test relies on.
struct IconGroupEntry {
  BYTE width;  // 0 for 256
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bit_count;
  DWORD bytes;
  WORD id;
};
struct IconGroupHeader {
  WORD reserved;
  WORD type;  // 1: icons
  WORD count;
};
#pragma pack(pop)

TEST(ProgramIcon, MainIconHoldsFourBitmapsAndA256PixelPng) {
  ProgramResources resources;
  ASSERT_TRUE(resources.Loaded());
  const std::string group = resources.Bytes(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_GE(group.size(), sizeof(IconGroupHeader));
  IconGroupHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  EXPECT_EQ(header.type, 1);
  ASSERT_EQ(header.count, 5);
  // With five entries the group must be exactly 6 + 5 * 14 = 76 bytes, so an extra or missing
  // entry fails here before any entry is read.
  ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(IconGroupEntry));
  const int sizes[] = {16, 24, 32, 48, 256};
  for (int i = 0; i < header.count; ++i) {
    IconGroupEntry entry;
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
    // A width byte of 0 stands for 256, which does not fit in a byte.
    const int size = entry.width == 0 ? 256 : entry.width;
    EXPECT_EQ(size, sizes[i]);
    EXPECT_EQ(entry.bit_count, 32) << size;
    // Each entry names its image by id among the RT_ICON resources (type 3), and the image's byte
    // count must match the entry.
    const std::string image = resources.Bytes(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
    ASSERT_EQ(image.size(), entry.bytes) << size;
    if (size == 256) {
      EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1A\n");
    } else {
      BITMAPINFOHEADER bitmap;
      ASSERT_GE(image.size(), sizeof bitmap);
      std::memcpy(&bitmap, image.data(), sizeof bitmap);
      EXPECT_EQ(bitmap.biSize, sizeof bitmap) << size;
      EXPECT_EQ(bitmap.biWidth, size);
      // Icon bitmaps stack the colour picture and the transparency mask, so the header height is
      // twice the icon size: 32 for a 16-pixel icon.
      EXPECT_EQ(bitmap.biHeight, 2 * size) << "picture and mask";
      EXPECT_EQ(bitmap.biBitCount, 32) << size;
    }
  }
}

// What Windows reads from manifest resource 1 when it starts the program.
TEST(Manifest, AsksForCommonControls6AsInvokerOnVistaTo10WithoutDpiAwareness) {
  ProgramResources resources;
  ASSERT_TRUE(resources.Loaded());
  // Resource 1 of type 24 (RT_MANIFEST) is the manifest Windows reads for an executable.
  const std::string manifest = resources.Bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_FALSE(manifest.empty());
  for (const char* wanted : {
           R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
           R"(publicKeyToken="6595b64144ccf1df" language="*" processorArchitecture="*")",
           R"(type="win32")", R"(level="asInvoker" uiAccess="false")",
           "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
       }) {
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
  }
  // No DPI awareness setting may appear, and no second manifest resource may exist.
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
  EXPECT_EQ(resources.Bytes(MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24)), "");
}

// The PE headers of the file on disk.
class PeFile {
 public:
  // Reads the whole file into memory; a missing or unreadable file leaves bytes_ empty, so Headers
  // returns null.
  explicit PeFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Follows e_lfanew from the DOS header to the NT headers and returns null when the file is too
  // short or a signature differs. The 64-bit header layout is read, which the machine check
  // confirms.
  const IMAGE_NT_HEADERS64* Headers() const {
    if (bytes_.size() < sizeof(IMAGE_DOS_HEADER)) return nullptr;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    if (bytes_.size() < dos->e_lfanew + sizeof(IMAGE_NT_HEADERS64)) return nullptr;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes_.data() + dos->e_lfanew);
    return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
  }

  // The names of the DLLs the file imports from.
  std::vector<std::string> ImportedDlls() const {
    // Callers check Headers() first, because this method and At use the headers without testing
    // them for null.
    std::vector<std::string> names;
    const auto* nt = Headers();
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // Walks the import descriptor array from the file offset of the import directory; when At
    // returns 0, no section holds the directory and nothing is listed.
    for (size_t at = At(directory.VirtualAddress); at != 0; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      const auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(&bytes_[at]);
      // The array ends with a descriptor whose Name is zero.
      if (import->Name == 0) break;
      // Name is the RVA of a null-terminated ASCII string, mapped to its file offset.
      names.emplace_back(&bytes_[At(import->Name)]);
    }
    return names;
  }

 private:
  // The file offset of relative virtual address `rva`; 0 when no section holds it.
  size_t At(DWORD rva) const {
    const auto* nt = Headers();
    const auto* section = IMAGE_FIRST_SECTION(nt);
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
      // Only the raw data counts, since bytes past SizeOfRawData are not in the file.
      if (rva >= section->VirtualAddress &&
          rva < section->VirtualAddress + section->SizeOfRawData) {
        // Example: rva 0x2100 in a section with VirtualAddress 0x2000 and PointerToRawData 0x800
        // maps to offset 0x900.
        return rva - section->VirtualAddress + section->PointerToRawData;
      }
    }
    return 0;
  }

  std::vector<char> bytes_;
};

TEST(ProgramFile, IsA64BitGuiProgramWithoutConsoleWindow) {
  PeFile file(g_program);
  const auto* nt = file.Headers();
  ASSERT_NE(nt, nullptr);
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// The runtimes are linked in: the program needs only DLLs that come with Windows, and the
// installer ships the one file.
TEST(ProgramFile, ImportsNoDllOfTheCompilersRuntimes) {
  PeFile file(g_program);
  ASSERT_NE(file.Headers(), nullptr);
  const auto dlls = file.ImportedDlls();
  // An empty list would let the loop below pass without checking anything, so at least one import
  // must be found.
  ASSERT_FALSE(dlls.empty());
  for (const auto& dll : dlls) {
    std::string lower = dll;
    // Lowercasing first makes the match ignore case, as Windows file names do.
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (const char* runtime : {"libstdc++", "libgcc", "libwinpthread", "libssp"}) {
      EXPECT_EQ(lower.find(runtime), std::string::npos) << dll;
    }
  }
}

}  // namespace

// InitGoogleTest removes the flags it knows from argv first, so argc then counts only the program
// name and the path that must remain.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    fprintf(stderr, "usage: program_file_tests PATH-OF-QuorvelPlayer.exe\n");
    return 2;
  }
  g_program = Wide(argv[1]);
  return RUN_ALL_TESTS();
}
