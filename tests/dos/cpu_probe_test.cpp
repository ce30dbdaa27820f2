/*
 * Selects a machine profile, then reads back what GetCPUType and the dos::cpu flag and coprocessor
 * calls report for it, ending on x86-64 with the host's own processor under kAuto. The selected
 * profile is shared state that outlives a test, so the tests that choose one put kAuto back;
 * otherwise a later test would run on the wrong machine.
 */
#include "dos/cpu_probe.h"

#include <gtest/gtest.h>

#include "3d/global/misc.h"

namespace {

struct ProfileCase {
  const char* name;
  uint8_t processor, coprocessor;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside ProfileCase; failures
// then show the name, not raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class CpuProfile : public testing::TestWithParam<ProfileCase> {
 protected:
  // Runs even when an ASSERT ends the test early, so the profile never leaks.
  void TearDown() override { dos::set_machine_profile(dos::MachineProfile::kAuto); }
};

TEST_P(CpuProfile, GetCpuTypeFindsTheProfilesCodes) {
  dos::MachineProfile profile;
  ASSERT_TRUE(dos::parse_machine_profile(GetParam().name, &profile));
  dos::set_machine_profile(profile);
  // 0xEE is no code in the table: an output left unwritten fails, even where 0 is expected.
  uint8_t processor = 0xEE, coprocessor = 0xEE;
  int16_t packed = GetCPUType(&processor, &coprocessor);
  EXPECT_EQ(processor, GetParam().processor);
  EXPECT_EQ(coprocessor, GetParam().coprocessor);
  // The processor is in the high byte: 386sx gives 3 * 256 + 0 = 768.
  EXPECT_EQ(packed, GetParam().processor * 256 + GetParam().coprocessor);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CpuProfile,
                         testing::Values(ProfileCase{"8086", 1, 0}, ProfileCase{"286", 2, 2},
                                         ProfileCase{"386", 3, 3}, ProfileCase{"386sx", 3, 0},
                                         ProfileCase{"486", 4, 4}, ProfileCase{"486sx", 4, 0}),
                         [](const auto& info) { return std::string("m") + info.param.name; });

TEST(CpuProbe, ProfileNames) {
  dos::MachineProfile p;
  EXPECT_TRUE(dos::parse_machine_profile("auto", &p));
  EXPECT_EQ(p, dos::MachineProfile::kAuto);
  // Matching is exact: 486sx and 386 are names, but other case or a leading space is refused.
  for (const char* bad : {"", "486SX", "586", "8088", " 386"})
    EXPECT_FALSE(dos::parse_machine_profile(bad, &p)) << bad;
}

TEST(CpuProbe, WithoutACoprocessorTheNoWaitStoresWriteNothing) {
  dos::set_machine_profile(dos::MachineProfile::k386sx);
  // Filled beforehand, because a store that does nothing shows only in what it leaves.
  uint16_t status = 0xFFFF, control = 0xFFFF;
  dos::cpu::fpu_init_nowait();
  dos::cpu::fpu_store_status_nowait(&status);
  dos::cpu::fpu_store_control_nowait(&control);
  EXPECT_EQ(status, 0xFFFF);
  EXPECT_EQ(control, 0xFFFF);
  dos::set_machine_profile(dos::MachineProfile::k486);
  // No init follows the change of profile, so the state FNINIT leaves must be there already.
  dos::cpu::fpu_store_status_nowait(&status);
  dos::cpu::fpu_store_control_nowait(&control);
  EXPECT_EQ(status, 0x0000);
  EXPECT_EQ(control, 0x037F);
  dos::set_machine_profile(dos::MachineProfile::kAuto);
}

TEST(CpuProbe, OnlyThe486KeepsTheAlignmentCheckFlag) {
  constexpr uint32_t kAc = 1u << 18;
  for (auto [profile, keeps] :
       {std::pair{dos::MachineProfile::k386, false}, {dos::MachineProfile::k486sx, true}}) {
    dos::set_machine_profile(profile);
    uint32_t before = dos::cpu::read_eflags();
    // Flipping AC gives a set bit only if it was clear before, which the 486sx case relies on.
    EXPECT_EQ((dos::cpu::write_read_eflags(before ^ kAc) & kAc) != 0, keeps);
    dos::cpu::write_eflags(before);
    EXPECT_EQ(dos::cpu::read_eflags(), before);
  }
  dos::set_machine_profile(dos::MachineProfile::kAuto);
}

#if defined(__x86_64__)
// Reads the x87 control word directly, so the check does not depend on the code under test.
uint16_t HostControlWord() {
  uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

TEST(CpuProbe, TheHostIsProbedNativelyAndKeepsItsFlags) {
  dos::set_machine_profile(dos::MachineProfile::kAuto);
  uint32_t flags_before = dos::cpu::read_eflags();
  uint16_t control_before = HostControlWord();
  uint8_t processor = 0, coprocessor = 0;
  GetCPUType(&processor, &coprocessor);
  EXPECT_EQ(processor, 4);
  EXPECT_EQ(coprocessor, 4);
  // The system flags (trap, direction, NT, AC and the rest above bit 7) are
  // as they were; the arithmetic flags are the compiler's business.
  EXPECT_EQ(dos::cpu::read_eflags() & ~0xFFu, flags_before & ~0xFFu);
  EXPECT_EQ(HostControlWord(), control_before);
  // Setting bits 12 to 15 shows in the read-back only, never afterwards.
  EXPECT_NE(dos::cpu::write_read_flags(0xF000 | dos::cpu::read_flags()) & 0xF000, 0);
  EXPECT_EQ(dos::cpu::read_flags() & 0xF000, flags_before & 0xF000);
}
#endif

}  // namespace
