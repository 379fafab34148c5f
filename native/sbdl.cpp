// The one exported routine. Everything else in the library is hidden.

#include <type_traits>

#include "engine.h"
#include "fpu.h"
#include "nkv_abi.h"

// Fails the build if the exported signature differs from the function type declared as
// nkv::SbDlFunction.
static_assert(std::is_same_v<decltype(&SbDl), nkv::SbDlFunction>);

extern "C" int32_t SbDl(int32_t, int32_t* IReg, int32_t* EngStat, int32_t* EngCallStk,
                        int32_t* EngErr, int32_t* EngLblTbl, int32_t* MMem, int32_t* EReg,
                        int32_t* EXMem, double* NMem, double* GReg, double* Reg,
                        uint8_t* PgBytes) {
  // A null array is refused with the error code before anything is built; no error record is
  // written, since EngErr may itself be the null one.
  if (!IReg || !EngStat || !EngCallStk || !EngErr || !EngLblTbl || !MMem || !EReg || !EXMem ||
      !NMem || !GReg || !Reg || !PgBytes)
    return nkv::kRcError;
  nkv::FpEnvironmentGuard environment;
  nkv::Engine engine({IReg, EngStat, EngCallStk, EngErr, EngLblTbl, MMem, EReg, EXMem, NMem, GReg,
                      Reg, PgBytes});
  return engine.call();
}
