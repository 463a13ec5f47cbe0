// Decoding with Capstone, the disassembler of Debian's libcapstone.
#include "crash/symbols/disassembly.h"

#include <algorithm>

#include "crash/memory_read.h"
#include "crash/symbols/capstone_library.h"

namespace crash {
namespace {

// A function start further than this before the crash is not trusted (a wrong symbol); the
// decoding then starts at the crash itself.
constexpr std::uintptr_t kMaxLeadIn = 4096;
// The longest x86 instruction in bytes; reading this much per wanted instruction leaves room to
// decode past the crash.
constexpr std::size_t kLongestInstruction = 15;

// Owns one Capstone handle for x86-64 code for its lifetime and records each decoded instruction's
// size, index for index with the lines Decode returns.
class Decoder {
 public:
  explicit Decoder(const CapstoneFunctions& capstone) : capstone_(capstone) {
    // A failed open leaves open_ false, so Decode yields nothing and the destructor calls no
    // close.
    open_ = capstone_.open(CS_ARCH_X86, CS_MODE_64, &handle_) == CS_ERR_OK;
  }
  ~Decoder() {
    if (open_) capstone_.close(&handle_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  std::vector<DisassemblyLine> Decode(const std::vector<std::uint8_t>& code,
                                      std::uintptr_t address) {
    std::vector<DisassemblyLine> lines;
    if (!open_) return lines;
    cs_insn* instructions = nullptr;
    // A count of 0 asks Capstone for every instruction it can decode; it stops at the first bytes
    // it cannot decode or at the end of the buffer.
    const std::size_t count =
        capstone_.disasm(handle_, code.data(), code.size(), address, 0, &instructions);
    for (std::size_t i = 0; i < count; ++i) {
      const cs_insn& instruction = instructions[i];
      std::string text = instruction.mnemonic;
      if (instruction.op_str[0] != '\0') text += std::string(" ") + instruction.op_str;
      lines.push_back({static_cast<std::uintptr_t>(instruction.address), std::move(text), false});
      sizes_.push_back(instruction.size);
    }
    capstone_.free(instructions, count);
    return lines;
  }

  const std::vector<std::size_t>& Sizes() const { return sizes_; }

 private:
  const CapstoneFunctions& capstone_;
  csh handle_ = 0;
  bool open_ = false;
  std::vector<std::size_t> sizes_;
};

// The instructions from `start` to a little past the crash, as far as the memory is readable.
std::vector<std::uint8_t> ReadCode(std::uintptr_t start, std::uintptr_t crash_address, int limit) {
  // Bytes from start to the crash plus limit + 1 longest instructions: start 0x1000, crash 0x1010
  // and limit 5 give 16 + 90 = 106 bytes.
  std::vector<std::uint8_t> code(crash_address - start + kLongestInstruction * (limit + 1));
  code.resize(ReadOwnMemory(start, code.data(), code.size()));
  return code;
}

}  // namespace

std::vector<DisassemblyLine> DisassembleAround(std::uintptr_t crash_address,
                                               std::uintptr_t function_start, int limit) {
  if (limit <= 0) return {};
  // start <= crash is tested before the subtraction, which would otherwise wrap around as
  // unsigned.
  const bool known = function_start != 0 && function_start <= crash_address &&
                     crash_address - function_start <= kMaxLeadIn;
  const std::uintptr_t start = known ? function_start : crash_address;
  const CapstoneFunctions* capstone = Capstone();
  if (capstone == nullptr) return {{crash_address, "(no disassembler on this machine)", true}};
  const std::vector<std::uint8_t> code = ReadCode(start, crash_address, limit);
  Decoder decoder(*capstone);
  std::vector<DisassemblyLine> lines = decoder.Decode(code, start);
  const auto& sizes = decoder.Sizes();
  std::size_t crash = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The crash address may lie inside an instruction, not only at its first byte, so the test
    // uses each instruction's size.
    if (crash_address >= lines[i].address && crash_address < lines[i].address + sizes[i]) crash = i;
  }
  if (crash == lines.size()) return {{crash_address, "(no instruction readable here)", true}};
  lines[crash].crash = true;
  const std::size_t after = static_cast<std::size_t>(limit) / 2;
  // With limit 5, after is 2: a crash at index 7 of 20 lines gives end 10 and first 5, two lines
  // each side; with only 8 lines, end 8 and first 3, so the window takes four lines before
  // instead.
  const std::size_t end = std::min(lines.size(), crash + after + 1);
  const std::size_t first = end > static_cast<std::size_t>(limit) ? end - limit : 0;
  return std::vector<DisassemblyLine>(lines.begin() + first, lines.begin() + end);
}

}  // namespace crash
