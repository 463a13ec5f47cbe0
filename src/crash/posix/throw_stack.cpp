// Records the thrower's stack and registers for every C++ exception by interposing the C++
// runtime's __cxa_throw: the program defines (and exports) the symbol, so the runtime's own
// throws reach it too. Its entry, in assembly, saves every register as the throwing call left
// them, has the stack and the thrower's stack words recorded, and jumps on to the runtime's
// definition with the arguments as they came.
#include "crash/throw_stack.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstring>

#include "crash/memory_read.h"
#include "crash/throw_ring.h"

namespace crash {
namespace {

// The hook's own frames on top of every recorded stack: RecordThrow and __cxa_throw.
constexpr int kHookFrames = 2;

using CxaThrow = void (*)(void*, void*, void (*)(void*));
std::atomic<CxaThrow> g_real_throw{nullptr};

CxaThrow RealThrow() {
  CxaThrow real = g_real_throw.load(std::memory_order_acquire);
  if (!real) {
    real = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    g_real_throw.store(real, std::memory_order_release);
  }
  return real;
}

}  // namespace

void InstallThrowHook() {
  RealThrow();
  void* warm[1];
  backtrace(warm, 1);
}

}  // namespace crash

// Called by the entry below with the registers it saved, in CpuRegister order; returns the
// runtime's __cxa_throw, where the entry goes on.
extern "C" __attribute__((visibility("hidden"), noinline)) void* quorvel_record_throw(
    void* object, const std::uint64_t* registers) {
  crash::ThrowRecord& record = crash::NextThrowRecord(object);
  void* frames[crash::kMaxThrowFrames + crash::kHookFrames];
  const int count = backtrace(frames, crash::kMaxThrowFrames + crash::kHookFrames);
  const int first = count < crash::kHookFrames ? count : crash::kHookFrames;
  record.count = count - first;
  std::memcpy(record.frames, frames + first, sizeof(void*) * record.count);
  crash::FaultContext& context = record.context;
  std::memcpy(context.registers.values, registers, sizeof context.registers.values);
  context.registers.valid = true;
  context.at_return_address = true;
  crash::ReadStackDump(registers[crash::kRsp], context.stack);
  return reinterpret_cast<void*>(crash::RealThrow());
}

// __cxa_throw(object, type, destructor). On entry the stack pointer is 8 past a multiple of 16
// and holds the return address into the thrower. The entry keeps 18 registers in a frame of
// 152 bytes (aligned again), with rsp and rip as the thrower sees them: rsp after the call
// returns, rip the return address.
asm(R"(
    .text
    .globl __cxa_throw
    .type __cxa_throw, @function
__cxa_throw:
    .cfi_startproc
    subq $152, %rsp
    .cfi_adjust_cfa_offset 152
    movq %rax, 0(%rsp)
    movq %rbx, 8(%rsp)
    movq %rcx, 16(%rsp)
    movq %rdx, 24(%rsp)
    movq %rsi, 32(%rsp)
    movq %rdi, 40(%rsp)
    movq %rbp, 48(%rsp)
    leaq 160(%rsp), %rax
    movq %rax, 56(%rsp)
    movq %r8, 64(%rsp)
    movq %r9, 72(%rsp)
    movq %r10, 80(%rsp)
    movq %r11, 88(%rsp)
    movq %r12, 96(%rsp)
    movq %r13, 104(%rsp)
    movq %r14, 112(%rsp)
    movq %r15, 120(%rsp)
    movq 152(%rsp), %rax
    movq %rax, 128(%rsp)
    pushfq
    .cfi_adjust_cfa_offset 8
    popq %rax
    .cfi_adjust_cfa_offset -8
    movq %rax, 136(%rsp)
    movq %rsp, %rsi
    call quorvel_record_throw
    movq 40(%rsp), %rdi
    movq 32(%rsp), %rsi
    movq 24(%rsp), %rdx
    addq $152, %rsp
    .cfi_adjust_cfa_offset -152
    jmp *%rax
    .cfi_endproc
    .size __cxa_throw, .-__cxa_throw
)");
