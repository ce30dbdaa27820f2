// Drop files as each board writes them, and the faults that are refused.
#include "dos/system/drop_file.h"

#include <gtest/gtest.h>

#include <string>

namespace dos::door {
namespace {

struct BoardFile {
  const char* board;
  const char* name;
  const char* text;
  Link link;
  int handle;
  const char* alias;
  long user;
  int minutes;
  int node;
  bool ansi;
};

// What each board writes (the field notes list their quirks).
const BoardFile kBoards[] = {
    // Synchronet, a Standard I/O door: comm type 0, an invalid handle, LF ends.
    {"synchronet-stdio", "DOOR32.SYS",
     "0\n-1\n38400\nSynchronet BBS for Linux Version 3.20\n7\nALEX SAMPLE\nNIGHT "
     "OWL\n90\n60\n1\n3\n",
     Link::kStandardIo, -1, "NIGHT OWL", 7, 60, 3, true},
    // Synchronet's socket door: comm type 2 with the socket.
    {"synchronet-socket", "DOOR32.SYS",
     "2\n5\n38400\nSynchronet BBS for Linux Version 3.20\n7\nALEX SAMPLE\nNIGHT "
     "OWL\n90\n60\n1\n3\n",
     Link::kSocket, 5, "NIGHT OWL", 7, 60, 3, true},
    // ENiGMA's stdio door: lower-case name, CR LF, comm type 2 with -1, 546 minutes.
    {"enigma", "door32.sys",
     "2\r\n-1\r\n0\r\nENiGMA 1/2 v0.0.14-beta\r\n12\r\nSam "
     "Sysop\r\nsysop\r\n255\r\n546\r\n1\r\n2\r\n",
     Link::kStandardIo, -1, "sysop", 12, 546, 2, true},
    // WWIV: comm type 0, seconds on the minutes line.
    {"wwiv", "DOOR32.SYS", "0\n0\n38400\nWWIV 5.7\n1\nSam Sysop\nSam\n255\n3600\n1\n1\n",
     Link::kStandardIo, 0, "Sam", 1, 60, 1, true},
    // Mystic's DOOR32.SYS, its trailing lines cut short.
    {"mystic-short", "DOOR32.SYS", "2\r\n9\r\n38400\r\nMystic BBS 1.12\r\n3\r\nAl\r\nAlpha\r\n",
     Link::kSocket, 9, "Alpha", 3, kUnlimitedMinutes, 1, true},
    // A SysOp with unlimited time, an ASCII caller.
    {"unlimited", "DOOR32.SYS", "0\n0\n0\nAny BBS\n1\nSam\nSam\n255\n32767\n0\n4\n",
     Link::kStandardIo, 0, "Sam", 1, kUnlimitedMinutes, 4, false},
    // Serial: read, then refused by the door.
    {"serial", "DOOR32.SYS", "1\n3\n2400\nOld BBS\n1\nSam\nSam\n10\n30\n1\n1\n", Link::kSerial, 3,
     "Sam", 1, 30, 1, true},
    // DOOR.SYS from Mystic: COM0: local, node 2, alias on line 36.
    {"door-sys", "DOOR.SYS",
     "COM0:\n38400\n8\n2\n38400\nY\nN\nY\nY\nAlex Sample\nSpringfield\n555\n555\npw\n90\n5\n"
     "01/01/27\n3600\n60\nGR\n24\nY\n\n\n01/01/99\n7\nZ\n0\n0\n0\n0\n\n\n\n\nNight Owl\n",
     Link::kStandardIo, -1, "Night Owl", 7, 60, 2, true},
    // DORINFO4.DEF: node from the name, the names as the alias.
    {"dorinfo", "DORINFO4.DEF",
     "The Zircon Board\nSAM\nSYSOP\nCOM0\n38400 "
     "BAUD,N,8,1\n0\nALEX\nSAMPLE\nSpringfield\n1\n90\n45\n",
     Link::kStandardIo, -1, "ALEX SAMPLE", 0, 45, 4, true},
    // A DOOR.SYS under another name, known by its contents.
    {"door-sys-renamed", "caller.txt", "COM1:\n38400\n8\n5\n", Link::kStandardIo, -1, "", 0,
     kUnlimitedMinutes, 5, true},
};

class Boards : public testing::TestWithParam<BoardFile> {};

TEST_P(Boards, EachBoardsDropFileReads) {
  const BoardFile& b = GetParam();
  DropFile drop;
  std::string error;
  ASSERT_TRUE(parse_drop_file(std::string("/bbs/node/") + b.name, b.text, &drop, &error)) << error;
  EXPECT_EQ(drop.link, b.link);
  if (b.link != Link::kStandardIo) {
    EXPECT_EQ(drop.handle, b.handle);
  }
  EXPECT_EQ(drop.alias, b.alias);
  EXPECT_EQ(drop.user_number, b.user);
  EXPECT_EQ(drop.minutes_left, b.minutes);
  EXPECT_EQ(drop.node, b.node);
  EXPECT_EQ(drop.ansi, b.ansi);
}

INSTANTIATE_TEST_SUITE_P(DropFiles, Boards, testing::ValuesIn(kBoards),
                         [](const testing::TestParamInfo<BoardFile>& info) {
                           std::string name = info.param.board;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(DropFiles, NamesAreKnownInAnyCase) {
  DropFormat format;
  const std::pair<const char*, DropFormat> kNames[] = {{"door32.sys", DropFormat::kDoor32},
                                                       {"Door.Sys", DropFormat::kDoorSys},
                                                       {"/x/dorinfo1.def", DropFormat::kDorinfo},
                                                       {"DORINFOA.DEF", DropFormat::kDorinfo}};
  for (const auto& [name, want] : kNames) {
    ASSERT_TRUE(drop_format_by_name(name, &format)) << name;
    EXPECT_EQ(format, want) << name;
  }
  EXPECT_FALSE(drop_format_by_name("door32.txt", &format));
}

struct Fault {
  const char* name;
  const char* text;
  const char* error;
};

TEST(DropFiles, WhatCannotBeReadIsOneLineNamingIt) {
  const Fault kFaults[] = {
      {"DOOR32.SYS", "", "the drop file is empty"},
      {"DOOR32.SYS", "telnet\n5\n", "DOOR32.SYS line 1: the comm type is not 0, 1 or 2"},
      {"DOOR32.SYS", "2\nfive\n", "DOOR32.SYS line 2: the comm handle is not a number"},
      {"DOOR32.SYS", "7\n5\n", "DOOR32.SYS line 1: the comm type is not 0, 1 or 2"},
      {"DOOR.SYS", "hello\n", "DOOR.SYS line 1: expected the COM port (COM0: for a local caller)"},
      {"DORINFO1.DEF", "Board\nA\nB\n\n",
       "DORINFO.DEF line 4: expected the COM port (COM0 for a "
       "local caller)"},
  };
  for (const Fault& f : kFaults) {
    DropFile drop;
    std::string error;
    EXPECT_FALSE(parse_drop_file(f.name, f.text, &drop, &error)) << f.text;
    EXPECT_EQ(error, f.error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(DropFiles, NamesLoseControlCharacters) {
  DropFile drop;
  std::string error;
  ASSERT_TRUE(parse_drop_file("DOOR32.SYS", "0\n0\n0\nX\n1\nA\x1b[2JB\nN\x07ick\n", &drop, &error));
  EXPECT_EQ(drop.real_name, "A[2JB");
  EXPECT_EQ(drop.alias, "Nick");
}

TEST(DropFiles, AFileThatIsNotThereIsRefused) {
  DropFile drop;
  std::string error;
  EXPECT_FALSE(read_drop_file("/nonexistent/DOOR32.SYS", &drop, &error));
  EXPECT_EQ(error.rfind("cannot read the drop file: ", 0), 0u) << error;
}

}  // namespace
}  // namespace dos::door
