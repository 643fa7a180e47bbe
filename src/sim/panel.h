#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Codes written to the remote-key register 19108.
namespace key {
inline constexpr std::uint16_t Auto = 1;
inline constexpr std::uint16_t Manual = 2;
inline constexpr std::uint16_t Inhibit = 3;
inline constexpr std::uint16_t Reset = 4;
inline constexpr std::uint16_t Start = 5;
inline constexpr std::uint16_t Stop = 6;
inline constexpr std::uint16_t CloseGenerator = 7;
inline constexpr std::uint16_t OpenGenerator = 8;
inline constexpr std::uint16_t CloseMains = 9;
inline constexpr std::uint16_t OpenMains = 10;
inline constexpr std::uint16_t MaintenanceDone = 1104;
}  // namespace key

bool IsKey(std::uint16_t Code);

enum class TMode : std::uint8_t { Auto, Manual, Inhibited };
enum class TEngine : std::uint8_t { Stopped, Cranking, Running, Cooling, Stopping };

const char* ModeName(TMode Mode);  // "AUTO", "MANUAL", "INIBIDO"
bool ParseMode(const std::string& Name, TMode& Mode);

// The front panel's logic: the mode, the engine's run sequence and the two load switches.
// In AUTO and INIBIDO the controller keeps the load on the mains and the engine stopped
// (after a cool-down from AUTO); only in MANUAL do START, STOP and the switch keys act.
// Every change returns the event-log codes a controller writes for it.
class TPanel {
 public:
  using TEvents = std::vector<std::uint8_t>;

  // Seconds each phase of the run sequence takes.
  static constexpr double CrankSeconds = 2.0;
  static constexpr double StopSeconds = 3.0;

  explicit TPanel(bool HasMains);

  TEvents PressKey(std::uint16_t Key);
  // Moves the run sequence on by Seconds; CoolDown is the cool-down time in force.
  TEvents Advance(double Seconds, double CoolDown);
  // Puts the panel into Mode as a restart would find it: engine stopped, switches as the
  // mode wants them, no events.
  void Restore(TMode Mode);

  TMode Mode() const { return FMode; }
  TEngine Engine() const { return FEngine; }
  bool MainsSwitch() const { return FMainsSwitch; }
  bool GeneratorSwitch() const { return FGeneratorSwitch; }
  bool HasMains() const { return FHasMains; }
  // The generator delivers voltage (up to speed, or cooling down unloaded).
  bool GeneratorUp() const { return FEngine == TEngine::Running || FEngine == TEngine::Cooling; }
  // 0 standing still .. 1 at rated speed.
  double Speed() const;

 private:
  TEvents SetMode(TMode Mode, std::uint8_t Event);
  // What AUTO and INIBIDO do by themselves.
  void Supervise(TEvents& Events);
  void OpenGenerator(TEvents& Events, std::uint8_t Event);
  void CloseMains(TEvents& Events, std::uint8_t Event);
  void BeginStop();

  bool FHasMains;
  TMode FMode = TMode::Auto;
  TEngine FEngine = TEngine::Stopped;
  double FPhase = 0;  // seconds spent in the current engine state
  bool FMainsSwitch;
  bool FGeneratorSwitch = false;
};

}  // namespace sim
