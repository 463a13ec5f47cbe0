/*
 * Reads a captured exception's class, message and silent flag. The message and the flag come from
 * rethrowing the exception and catching it by type.
 */
#include "crash/exception_info.h"

#include <typeinfo>

#include "base/demangle.h"
#include "crash/e_abort.h"

namespace crash {

std::string ExceptionClassOf(const std::exception_ptr& error) {
  // libstdc++ keeps the thrown object's type with the exception.
  const std::type_info* type = error.__cxa_exception_type();
  return type ? base::Demangle(type->name()) : std::string("unknown exception");
}

std::string ExceptionMessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The text is copied into the returned string before the catch ends and the exception object
    // may go away.
    return e.what();
  } catch (...) {
    return {};
  }
}

bool IsSilent(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace crash
