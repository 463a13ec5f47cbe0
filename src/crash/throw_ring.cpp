/*
 * Keeps each thread's last eight throws in a ring: NextThrowRecord hands out the oldest slot and
 * advances t_next, and the lookups find a throw by the thrown object's address, searching from
 * newest to oldest.
 */
#include "crash/throw_ring.h"

#include <cstring>

#include "crash/throw_stack.h"

namespace crash {
namespace {

constexpr int kRingSize = 8;

thread_local ThrowRecord t_ring[kRingSize];
thread_local int t_next;

// libstdc++'s exception_ptr holds exactly the address of the thrown object.
void* ObjectOf(const std::exception_ptr& error) {
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  void* object = nullptr;
  std::memcpy(&object, static_cast<const void*>(&error), sizeof object);
  return object;
}

// The newest record of the throw of `error` on this thread, or null.
const ThrowRecord* RecordOf(const std::exception_ptr& error) {
  void* object = ObjectOf(error);
  // Unused slots are zero-initialized with a null object, so a null object must not be searched
  // for.
  if (!object) return nullptr;
  for (int i = 1; i <= kRingSize; ++i) {
    // Walks back from the newest slot: with t_next 2, i from 1 to 8 gives slots 1, 0, 7, ..., 2.
    const ThrowRecord& record = t_ring[(t_next - i + kRingSize) % kRingSize];
    if (record.object == object) return &record;
  }
  return nullptr;
}

}  // namespace

ThrowRecord& NextThrowRecord(void* object) {
  ThrowRecord& record = t_ring[t_next];
  t_next = (t_next + 1) % kRingSize;
  record.object = object;
  record.count = 0;
  record.context.registers.valid = false;
  record.context.stack.count = 0;
  record.context.at_return_address = true;
  return record;
}

StackAddresses ThrowStackOf(const std::exception_ptr& error) {
  const ThrowRecord* record = RecordOf(error);
  if (!record) return {};
  return StackAddresses(record->frames, record->frames + record->count);
}

FaultContext ThrowContextOf(const std::exception_ptr& error) {
  const ThrowRecord* record = RecordOf(error);
  if (record) return record->context;
  // A throw not found gives zeroed registers with valid false.
  FaultContext none{};
  none.at_return_address = true;
  return none;
}

}  // namespace crash
