/*
 * Checks is_device_name with two tables: names whose part before the first dot, less trailing
 * blanks, is a device in any case, and near misses such as COM0, COM10 and X.CON.
 */
#include "dos/system/device_names.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceNames, TheDevicesOfDosAndWindowsInAnyCaseWithAnyExtension) {
  for (const char* name :
       {"CON.APP", "PRN.APP", "AUX.APP", "NUL.APP", "con.APP", "Nul.APP", "COM1.APP", "com9.APP",
        "LPT1.APP", "lPt9.APP", "CON", "NUL.X.APP", "CON .APP", "AUX  .APP"})
    EXPECT_TRUE(dos::is_device_name(name)) << name;
}

TEST(DeviceNames, OtherNamesAreFiles) {
  for (const char* name :
       {"ZBBS.APP", "CONS.APP", "ACON.APP", "NULL.APP", "COM.APP", "COM0.APP", "LPT0.APP",
        "COM10.APP", "LPT.APP", "COMA.APP", "C.ON.APP", ".APP", "", "X.CON"})
    EXPECT_FALSE(dos::is_device_name(name)) << name;
}

}  // namespace
