// The controller's registers as the suite uses them: which addresses exist, what a write
// does, name blocks and log records answered by their start register, the clock.
#include <gtest/gtest.h>

#include "sim/controller.h"
#include "sim/name_tables.h"
#include "sim/parameter_defaults.h"
#include "sim/text_codec.h"

using namespace sim;

namespace {

// Drives a simulated controller straight through its register calls, with no line or frames
// between. Most tests build a fresh TController from this configuration, so they share no state,
// and its fixed start time makes clock and log results repeatable. Two parameterised tables state
// which reads and writes are taken or refused; the tests after them follow a write into what it
// changes: stored words, the event log, the clock, the identification, a firmware announcement.
// The last groups test TEventLog by itself and words that are held to a limit.
TControllerConfig Config(std::uint16_t Model = ModelTorvanC) {
  TControllerConfig C;
  C.Identity.ModelCode = Model;
  C.ClockAtStart = 1717243200;  // 2024-06-01 12:00:00
  return C;
}

// Gives N values that count up from From, so a register stored in the wrong place shows as a wrong
// value: Filled(3, 300) is 300, 301, 302. The cast makes the count wrap to 0 after 65535.
std::vector<std::uint16_t> Filled(std::size_t N, std::uint16_t From = 1) {
  std::vector<std::uint16_t> V(N);
  for (std::size_t I = 0; I < N; ++I) V[I] = static_cast<std::uint16_t>(From + I);
  return V;
}

// ---------------------------------------------------------------- reads

struct TReadCase {
  // Count may be 0 or reach past the end of a block; Access is the answer expected for the whole
  // request.
  std::uint16_t Start, Count;
  TAccess Access;
};
// Test names show the registers read, not a dump of the case's bytes.
std::string CaseName(const TReadCase& C) {
  // GoogleTest takes only letters, digits and underscores in these names and wants each one unique
  // in the suite, hence the "x" between the numbers, as in "10001x25". Two cases with the same
  // start and count would collide.
  return std::to_string(C.Start) + "x" + std::to_string(C.Count);
}
// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// TReadCase.
void PrintTo(const TReadCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}

class ControllerReads : public testing::TestWithParam<TReadCase> {};

// A request is answered whole or not at all: a refused one brings no values, not even those of the
// registers that do exist.
TEST_P(ControllerReads, AnswerOnlyWhatTheControllerHas) {
  const auto& C = GetParam();
  TController Ctl(Config());
  const TReadResult R = Ctl.ReadHolding(C.Start, C.Count);
  EXPECT_EQ(R.Access, C.Access);
  if (R.Access == TAccess::Ok) {
    EXPECT_EQ(R.Values.size(), C.Count);
  } else {
    EXPECT_TRUE(R.Values.empty());
  }
}

// The refused cases sit right next to accepted ones to pin down each block's edge. From 10001, 25
// registers are there and 26 are not; 5001 with 140 would end at 5140, one past the last word,
// 5139. In the log areas the start register picks a two-word record: 7099 with 2 is answered
// although 7100 is refused as a start. A count of 0 is refused even at an address that exists.
INSTANTIATE_TEST_SUITE_P(
    Map, ControllerReads,
    testing::Values(
        // The suite's own requests.
        TReadCase{10001, 25, TAccess::Ok}, TReadCase{1201, 105, TAccess::Ok},
        TReadCase{2201, 105, TAccess::Ok}, TReadCase{5001, 119, TAccess::Ok},
        TReadCase{5120, 20, TAccess::Ok}, TReadCase{4000, 75, TAccess::Ok},
        TReadCase{14080, 16, TAccess::Ok}, TReadCase{14000, 72, TAccess::Ok},
        TReadCase{3001, 15, TAccess::Ok}, TReadCase{3020, 15, TAccess::Ok},
        TReadCase{3101, 15, TAccess::Ok}, TReadCase{3116, 15, TAccess::Ok},
        TReadCase{3201, 10, TAccess::Ok}, TReadCase{3211, 10, TAccess::Ok},
        TReadCase{7102, 2, TAccess::Ok}, TReadCase{7000, 2, TAccess::Ok},
        TReadCase{7099, 2, TAccess::Ok}, TReadCase{8202, 2, TAccess::Ok},
        TReadCase{8199, 2, TAccess::Ok}, TReadCase{7547, 3, TAccess::Ok},
        // Registers that are written by the suite read back too.
        TReadCase{12039, 3, TAccess::Ok}, TReadCase{6001, 9, TAccess::Ok},
        TReadCase{16000, 32, TAccess::Ok}, TReadCase{16200, 32, TAccess::Ok},
        TReadCase{28001, 3, TAccess::Ok}, TReadCase{37541, 5, TAccess::Ok},
        TReadCase{19108, 1, TAccess::Ok}, TReadCase{20000, 1, TAccess::Ok},
        TReadCase{49117, 1, TAccess::Ok}, TReadCase{3001, 1, TAccess::Ok},
        // One register too many, or none there at all.
        TReadCase{10001, 26, TAccess::IllegalAddress}, TReadCase{10000, 1, TAccess::IllegalAddress},
        TReadCase{1201, 106, TAccess::IllegalAddress},
        TReadCase{5001, 140, TAccess::IllegalAddress},
        TReadCase{14000, 73, TAccess::IllegalAddress}, TReadCase{14079, 1, TAccess::IllegalAddress},
        TReadCase{14080, 18, TAccess::IllegalAddress}, TReadCase{4075, 1, TAccess::IllegalAddress},
        TReadCase{3001, 16, TAccess::IllegalAddress}, TReadCase{3021, 15, TAccess::IllegalAddress},
        TReadCase{3117, 1, TAccess::IllegalAddress}, TReadCase{3201, 11, TAccess::IllegalAddress},
        TReadCase{3212, 1, TAccess::IllegalAddress}, TReadCase{7100, 2, TAccess::IllegalAddress},
        TReadCase{7102, 3, TAccess::IllegalAddress}, TReadCase{7101, 1, TAccess::IllegalAddress},
        TReadCase{8200, 2, TAccess::IllegalAddress}, TReadCase{33001, 4, TAccess::IllegalAddress},
        TReadCase{0, 1, TAccess::IllegalAddress}, TReadCase{65535, 1, TAccess::IllegalAddress},
        TReadCase{16032, 1, TAccess::IllegalAddress}, TReadCase{5001, 0, TAccess::IllegalAddress}),
    [](const auto& Info) { return CaseName(Info.param); });

// The expectation comes from the model itself, so the test holds whichever models have the table.
// Reads use 16 registers and writes 17, the two sizes tested for this block.
TEST(Controller, HolidayTableOnlyWhereTheModelHasOne) {
  for (const std::uint16_t Model : {ModelTorvanB, ModelTorvanC, ModelTorvanD, ModelTorvanF}) {
    TController Ctl(Config(Model));
    const TAccess Expected = Ctl.Model().HasHolidays() ? TAccess::Ok : TAccess::IllegalAddress;
    EXPECT_EQ(Ctl.ReadHolding(14080, 16).Access, Expected) << Ctl.Model().Name;
    EXPECT_EQ(Ctl.CheckWrite(14080, Filled(17)), Expected) << Ctl.Model().Name;
  }
}

// Register Base + N selects name N, and the read then returns that whole name, not registers N
// onwards. The first two names of each block are enough to tell the two readings apart. The tables
// are UTF-8 while the registers carry Latin-1, two characters each with the first in the high
// byte, so the expected text is converted before comparing.
TEST(Controller, NameBlockIsChosenByTheStartRegister) {
  TController Ctl(Config());
  for (const auto& B : NameBlocks) {
    for (const unsigned N : {0u, 1u}) {
      const auto R = Ctl.ReadHolding(static_cast<std::uint16_t>(B.Base + N), B.Registers);
      ASSERT_EQ(R.Access, TAccess::Ok);
      EXPECT_EQ(UnpackBytes(R.Values), Utf8ToLatin1(Names(B.Kind)[N]));
    }
  }
  // 3002 is not the second register of name 0 but the start of name 1.
  EXPECT_EQ(Ctl.ReadHolding(3002, 1).Values[0], 0x5061);  // "Pa"
}

TEST(Controller, LogHeaderAndRecordsAgree) {
  TController Ctl(Config());
  for (const auto& [HeaderReg, RecordBase] : {std::pair{reg::FailureHeader, reg::FailureRecords},
                                              std::pair{reg::EventHeader, reg::EventRecords}}) {
    // The first header word packs the write position in its high byte and the number of records in
    // its low byte: 0x0205 is position 2 with 5 records.
    const auto H = Ctl.ReadHolding(HeaderReg, 2).Values;
    std::uint8_t Position = H[0] >> 8;
    const std::uint8_t Count = H[0] & 0xFF;
    ASSERT_GT(Count, 0);
    // The suite's walk: newest first, backwards from the write position.
    std::uint32_t Previous = UINT32_MAX;
    // Stepping back before reading matters, as the position is the slot to be written next. With
    // position 2 and 5 records the walk visits 1, 0, 4, 3, 2. In a log that is not yet full the
    // position equals the count, so the walk ends at slot 0 without wrapping.
    for (int I = 0; I < Count; ++I) {
      Position = Position > 0 ? Position - 1 : Count - 1;
      const auto R = Ctl.ReadHolding(static_cast<std::uint16_t>(RecordBase + Position), 2);
      ASSERT_EQ(R.Access, TAccess::Ok);
      const std::uint32_t Stamp = std::uint32_t{R.Values[0]} << 16 | R.Values[1];
      EXPECT_NE(Stamp, 0u);
      // Within a minute the seconds are the code, so order shows only to the minute.
      EXPECT_LE(Stamp / 60, Previous / 60)
          << "record " << int(Position) << " is newer than the one after it";
      // The code stands in place of the seconds, so with the clock at 12:00:00 a record of that
      // same minute would lie above it. The records present at the start therefore have to be from
      // earlier minutes.
      EXPECT_LE(Stamp, Ctl.ClockNow());
      Previous = Stamp;
    }
  }
}

// ---------------------------------------------------------------- writes

struct TWriteCase {
  // Serves as the test's name too, so it must be unique and made of letters, digits or
  // underscores.
  const char* Name;
  std::uint16_t Start;
  std::vector<std::uint16_t> Values;
  TAccess Access;
};
void PrintTo(const TWriteCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class ControllerWrites : public testing::TestWithParam<TWriteCase> {};

// CheckWrite and Write must give the same verdict for the same request. The memory is copied
// before Write so that a refusal can be compared with the full state, which catches a write that
// stores some registers before it finds a bad one.
TEST_P(ControllerWrites, TakeWhatTheSuiteSendsAndRefuseTheRest) {
  const auto& C = GetParam();
  TController Ctl(Config());
  EXPECT_EQ(Ctl.CheckWrite(C.Start, C.Values), C.Access);
  const TControllerMemory Before = Ctl.Memory();
  EXPECT_EQ(Ctl.Write(C.Start, C.Values).Access, C.Access);
  if (C.Access != TAccess::Ok) {
    EXPECT_EQ(Ctl.Memory(), Before) << "a refused write changes nothing";
  }
}

// Blocks 1 to 3 cover the 139 words without a gap: 54 from 5001, 50 from 5055, 35 from 5105. The
// clock's registers hold month and day, hour and year, second and minute, high byte first, so
// 0x041F is 31 April and 0x3C00 is second 60. A clock register may be written alone and is still
// checked. The loader's first two words are the image size, high word first: {0, 3} is 3 and
// {0x20, 0} is 2097152, both refused as values, whereas a partial frame or one starting at 33002
// is refused as an address.
INSTANTIATE_TEST_SUITE_P(
    Map, ControllerWrites,
    testing::Values(
        TWriteCase{"Block1", 5001, Filled(54), TAccess::Ok},
        TWriteCase{"Block2", 5055, Filled(50), TAccess::Ok},
        TWriteCase{"Block3", 5105, Filled(35), TAccess::Ok},
        TWriteCase{"PastTheLastWord", 5139, {1, 2}, TAccess::IllegalAddress},
        TWriteCase{"Curve", 4025, Filled(25), TAccess::Ok},
        TWriteCase{"Holidays", 14080, Filled(17), TAccess::Ok},
        TWriteCase{"Identification", 10001, {1}, TAccess::IllegalAddress},
        TWriteCase{"Limits", 1201, {1}, TAccess::IllegalAddress},
        TWriteCase{"LiveStatus", 14000, {0}, TAccess::IllegalAddress},
        TWriteCase{"NameBlock", 3001, {0}, TAccess::IllegalAddress},
        TWriteCase{"LogHeader", 7102, {0}, TAccess::IllegalAddress},
        TWriteCase{"KeyStart", 19108, {5}, TAccess::Ok},
        TWriteCase{"KeyMaintenance", 19108, {1104}, TAccess::Ok},
        TWriteCase{"KeyZero", 19108, {0}, TAccess::IllegalValue},
        TWriteCase{"KeyEleven", 19108, {11}, TAccess::IllegalValue},
        TWriteCase{"Clock", 12039, {0x0A05, 0x0A16, 0x1E3B}, TAccess::Ok},
        TWriteCase{"ClockDayZero", 12039, {0x0A00, 0x0A16, 0x1E3B}, TAccess::IllegalValue},
        TWriteCase{"ClockMonth13", 12039, {0x0D01, 0x0A16, 0x1E3B}, TAccess::IllegalValue},
        TWriteCase{"ClockApril31", 12039, {0x041F, 0x0A16, 0x1E3B}, TAccess::IllegalValue},
        TWriteCase{"ClockHour24", 12040, {0x1816}, TAccess::IllegalValue},
        TWriteCase{"ClockSecond60", 12041, {0x3C00}, TAccess::IllegalValue},
        TWriteCase{"ClockMinute", 12041, {0x1E3B}, TAccess::Ok},
        TWriteCase{"Command", 20000, {65535}, TAccess::Ok},
        TWriteCase{"SerialNumber", 49117, {777}, TAccess::Ok},
        TWriteCase{"HourMeter", 37541, {100}, TAccess::Ok},
        TWriteCase{"Starts", 37542, {12}, TAccess::Ok},
        TWriteCase{"Password", 37543, {0xBEEF}, TAccess::Ok},
        TWriteCase{"PasswordOn", 37544, {1}, TAccess::Ok},
        TWriteCase{"PasswordOnTwo", 37544, {2}, TAccess::IllegalValue},
        TWriteCase{"PasswordOff", 37545, {0}, TAccess::Ok},
        TWriteCase{"PasswordOffOne", 37545, {1}, TAccess::IllegalValue},
        TWriteCase{"Voltages", 6001, {2200, 2201, 2199}, TAccess::Ok},
        TWriteCase{"Currents", 6007, {50, 51, 49}, TAccess::Ok},
        TWriteCase{"Display", 16000, Filled(32, 0x4141), TAccess::Ok},
        TWriteCase{"Network", 16200, Filled(32, 0x4141), TAccess::Ok},
        TWriteCase{"Partner", 28001, {0x1A2B, 0x3C4D, 0x5E6F}, TAccess::Ok},
        TWriteCase{"LoaderStart", 33001, {0, 1000, 0x0102, 0x0304}, TAccess::Ok},
        TWriteCase{"LoaderTooSmall", 33001, {0, 3, 0, 0}, TAccess::IllegalValue},
        TWriteCase{"LoaderTooLarge", 33001, {0x20, 0, 0, 0}, TAccess::IllegalValue},
        TWriteCase{"LoaderPart", 33001, {0}, TAccess::IllegalAddress},
        TWriteCase{"LoaderMiddle", 33002, {0, 0, 0}, TAccess::IllegalAddress},
        TWriteCase{"Nowhere", 9000, {1}, TAccess::IllegalAddress}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// One block write leaves exactly one event. The count can only grow while the log has room, which
// holds for the log a new controller starts with.
TEST(Controller, ParameterBlockIsStoredAndLoggedAsReconfiguration) {
  TController Ctl(Config());
  const std::uint8_t Before = Ctl.EventLog().Count();
  ASSERT_EQ(Ctl.Write(5001, Filled(54, 300)).Access, TAccess::Ok);
  EXPECT_EQ(Ctl.ReadHolding(5001, 54).Values, Filled(54, 300));
  ASSERT_EQ(Ctl.EventLog().Count(), Before + 1);
  // The position is the next slot to be written, so the newest record is the one before it. Adding
  // EventLogSize before subtracting 1 turns position 0 into the last slot instead of a negative
  // index.
  const auto Newest =
      *Ctl.EventLog().Record((Ctl.EventLog().Position() + EventLogSize - 1) % EventLogSize);
  // The two words join to a time in seconds whose part below the minute is replaced by the event
  // code, so the remainder by 60 gives the code back.
  EXPECT_EQ((std::uint32_t{Newest[0]} << 16 | Newest[1]) % 60, ev::ReconfiguredRemote);
}

TEST(Controller, ScheduleChangesLeaveTheirOwnEvents) {
  TController Ctl(Config());
  // The block is read first so that the write changes just the two words set below. Block 3 begins
  // at word 105, so word 119 is at index 14 and word 125 at index 20.
  std::vector<std::uint16_t> Block3 = Ctl.ReadHolding(5105, 35).Values;
  Block3[119 - 105] = 1140;  // peak hours start 19:00
  Block3[125 - 105] = 10;    // periodic start every day
  // Taken before the write: the loop below reads from here up to the new position, which yields
  // the new events oldest first, and the modulo carries it over the end of the log.
  const std::uint8_t Position = Ctl.EventLog().Position();
  ASSERT_EQ(Ctl.Write(5105, Block3).Access, TAccess::Ok);
  std::vector<std::uint32_t> Codes;
  for (unsigned P = Position; P != Ctl.EventLog().Position(); P = (P + 1) % EventLogSize) {
    const auto R = *Ctl.EventLog().Record(P);
    Codes.push_back((std::uint32_t{R[0]} << 16 | R[1]) % 60);
  }
  // The order counts as well: the general reconfiguration event comes first, then one event for
  // each schedule that changed.
  EXPECT_EQ(Codes, (std::vector<std::uint32_t>{ev::ReconfiguredRemote, ev::PeakHoursChanged,
                                               ev::PeriodicStartChanged}));
}

TEST(Controller, EventsOutsideTheSelectionAreNotLogged) {
  // Bit 6 is cleared and the other selections are kept. The write of word 132 is itself a
  // reconfiguration, and the count must not move for it either, so the new selection has to be in
  // force before that write's own event is considered.
  TController Ctl(Config());
  // Event 38 is bit 6 of word 132.
  const std::uint16_t Word132 = Ctl.Parameter(132) & ~(1u << 6);
  const std::uint8_t Before = Ctl.EventLog().Count();
  ASSERT_EQ(Ctl.Write(5132, {Word132}).Access, TAccess::Ok);
  ASSERT_EQ(Ctl.Write(5001, Ctl.ReadHolding(5001, 54).Values).Access, TAccess::Ok);
  EXPECT_EQ(Ctl.EventLog().Count(), Before);
}

TEST(Controller, ClockWriteSetsTheClockAndIsLogged) {
  TController Ctl(Config());
  const std::vector<std::uint16_t> Test = {0x0A05, 0x0A16, 0x1E3B};  // 5 Oct 2022 10:59:30
  ASSERT_EQ(Ctl.Write(12039, Test).Access, TAccess::Ok);
  EXPECT_EQ(Ctl.ReadHolding(12039, 3).Values, Test);
  // The simulated time moves when it is told to, which is why the read just above still gives
  // 10:59:30. Adding 31 s carries through both minute and hour: 0x0B16 is hour 11 with year 22,
  // and 0x0100 is second 1 with minute 0.
  Ctl.Advance(std::chrono::milliseconds(31000));
  EXPECT_EQ(Ctl.ReadHolding(12039, 3).Values, (std::vector<std::uint16_t>{0x0A05, 0x0B16, 0x0100}))
      << "31 s later it is 11:00:01";
  const auto R =
      *Ctl.EventLog().Record((Ctl.EventLog().Position() + EventLogSize - 1) % EventLogSize);
  EXPECT_EQ((std::uint32_t{R[0]} << 16 | R[1]) % 60, ev::ClockChangedRemote);
}

TEST(Controller, ServiceRegistersAct) {
  TController Ctl(Config());
  ASSERT_EQ(Ctl.Write(49117, {777}).Access, TAccess::Ok);
  EXPECT_EQ(Ctl.ReadHolding(10003, 1).Values[0], 777)
      << "the serial number is the identification's";
  ASSERT_EQ(Ctl.Write(37541, {100}).Access, TAccess::Ok);
  const auto Live = Ctl.ReadHolding(14001, 2).Values;
  // The meter is written in hours but read live in seconds, as a 32-bit value with the high word
  // first: 100 hours are 360000 s.
  EXPECT_EQ(std::uint32_t{Live[0]} << 16 | Live[1], 360000u);
  ASSERT_EQ(Ctl.Write(37544, {1}).Access, TAccess::Ok);
  EXPECT_EQ(Ctl.ReadHolding(37544, 1).Values[0], 1);
  // Registers 37544 and 37545 act on one flag: 1 in the first sets it, 0 in the second clears it,
  // and the first shows its state.
  ASSERT_EQ(Ctl.Write(37545, {0}).Access, TAccess::Ok);
  EXPECT_EQ(Ctl.ReadHolding(37544, 1).Values[0], 0);
}

TEST(Controller, LoaderStartFrameAnnouncesTheImage) {
  TController Ctl(Config());
  // 0x0001 and 0x86A0 join to 100000, the image size; the other two words split into four model
  // bytes, high byte first.
  const TWriteResult R = Ctl.Write(33001, {0x0001, 0x86A0, 0x6807, 0x0102});
  ASSERT_EQ(R.Access, TAccess::Ok);
  ASSERT_TRUE(R.Firmware);
  EXPECT_EQ(R.Firmware->Size, 100000u);
  EXPECT_EQ(R.Firmware->Model, (std::array<std::uint8_t, 4>{0x68, 0x07, 0x01, 0x02}));
  // An ordinary write must leave Firmware empty, since its presence is what marks a loader start.
  EXPECT_FALSE(Ctl.Write(5001, {190}).Firmware);
}

TEST(EventLog, WrapsAroundAndKeepsTheNewest) {
  TEventLog Log(5);
  // Seven records go into five slots, so codes 6 and 7 overwrite 1 and 2 and the position ends at
  // 2. The 59 seconds added must vanish: code 7 comes at 4259 and is stored as 4200 + 7.
  for (std::uint8_t Code = 1; Code <= 7; ++Code) Log.Append(Code, 600 * Code + 59);
  EXPECT_EQ(Log.Header(), (std::array<std::uint16_t, 2>{0x0205, 5}));
  std::vector<std::uint32_t> Codes;
  std::uint8_t P = Log.Position();
  for (int I = 0; I < Log.Count(); ++I) {
    // Slots 1, 0, 4, 3, 2 are visited, which hold codes 7, 6, 5, 4, 3.
    P = P > 0 ? P - 1 : Log.Count() - 1;
    const auto R = *Log.Record(P);
    const std::uint32_t V = std::uint32_t{R[0]} << 16 | R[1];
    EXPECT_EQ(V / 60 * 60, V - V % 60) << "stamped to the minute";
    Codes.push_back(V % 60);
  }
  EXPECT_EQ(Codes, (std::vector<std::uint32_t>{7, 6, 5, 4, 3}));
  // Slots run from 0 to 4, so asking for slot 5 gives an empty result.
  EXPECT_FALSE(Log.Record(5));
}

// Restore takes the position, the count and then the records. The records must fill the log's size
// exactly, unused slots included, and the position must be below that size. Until the log is full
// the position has to equal the count; once full it may be any slot, as with 1 and 4 here.
TEST(EventLog, RestoreRefusesWhatCannotBeThisLog) {
  TEventLog Log(4);
  std::string Why;
  EXPECT_FALSE(Log.Restore(0, 0, {1, 2, 3}, Why)) << "size";
  EXPECT_FALSE(Log.Restore(4, 4, {1, 2, 3, 4}, Why)) << "position beyond";
  EXPECT_FALSE(Log.Restore(1, 3, {1, 2, 3, 0}, Why)) << "not yet full: position is the count";
  EXPECT_TRUE(Log.Restore(3, 3, {1, 2, 3, 0}, Why));
  EXPECT_TRUE(Log.Restore(1, 4, {5, 2, 3, 4}, Why));
  EXPECT_EQ(Log.Header()[0], 0x0104);
}

}  // namespace

// ---------------------------------------------------------------- clamped words

TEST(Controller, AClampedWordConfirmsTheWriteButKeepsItsLimit) {
  auto C = Config();
  // Each entry pairs a word number with the highest value it keeps. It is set before the
  // controller is built from the configuration.
  C.Clamps = {{3, 240}};
  TController Ctl(C);
  const std::vector<std::uint16_t> Sent = {230, 250, 251};  // words 2, 3, 4
  // The sender gets Ok although 250 is stored as 240, so only reading back reveals the limit.
  // Words 2 and 4 go in the same write to show that the neighbours are stored as sent.
  EXPECT_EQ(Ctl.Write(5002, Sent).Access, TAccess::Ok);
  EXPECT_EQ(Ctl.Parameter(2), 230);
  EXPECT_EQ(Ctl.Parameter(3), 240);
  EXPECT_EQ(Ctl.Parameter(4), 251);
  ASSERT_EQ(Ctl.Write(5003, {200}).Access, TAccess::Ok);
  EXPECT_EQ(Ctl.Parameter(3), 200) << "below its limit a value is kept";
}
