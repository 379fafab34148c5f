// The library as the workbench binds it: by name, from the build tree.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "native_host.h"

namespace nkv_test {
namespace {

TEST(Library, BindsSbDlByName) {
  // The library is loaded by its build-tree file name, and SbDl is looked up by its plain name. A
  // mangled internal symbol must not resolve.
  void* library = dlopen(NKV_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* sbdl = reinterpret_cast<nkv::SbDlFunction>(dlsym(library, "SbDl"));
  ASSERT_NE(sbdl, nullptr);
  EXPECT_EQ(dlsym(library, "_ZN3nkv6Engine4callEv"), nullptr);  // internals stay hidden

  NativeHost host;
  host.load("2*3=");
  host.IReg[nkv::kIRegStepBlock] = 500;
  host.EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
  // The host's arrays are passed straight to the bound function, with a step block of 500 and
  // start mode. "2*3=" then ends with 6 in the X register.
  EXPECT_EQ(sbdl(0, host.IReg.data(), host.EngStat.data(), host.EngCallStk.data(),
                 host.EngErr.data(), host.EngLblTbl.data(), host.MMem.data(), host.EReg.data(),
                 host.EXMem.data(), host.NMem.data(), host.GReg.data(), host.Reg.data(),
                 host.PgBytes.data()),
            nkv::kRcEnd);
  EXPECT_EQ(host.Reg[nkv::kRegX], 6);
  dlclose(library);
}

}  // namespace
}  // namespace nkv_test
