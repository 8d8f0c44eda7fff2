// Scope setups as a damaged storage card delivers them: each case changes a
// sound setup into one that the screens cannot draw or the acquisition
// cannot use. Shared by the tests of the stored setup, the waveform files
// and the firmware run end to end.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "acquisition/mode.h"

namespace orbatest {

struct DamagedSetup {
    std::string name;   // also usable as a test name: letters, digits, '_'
    std::function<void(DeviceMode& m)> damage;
};

// A one-byte switch of the setup: 0 or 1 in every sound setup.
struct SetupSwitch {
    std::string name;
    u8& (*field)(DeviceMode& m);
};

// Every one-byte switch the setup record holds, both channels' included.
const std::vector<SetupSwitch>& setup_switches();

// Test output names a case by its name.
inline void PrintTo(const DamagedSetup& d, std::ostream* os) { *os << d.name; }

// Every case; each applies to any sound setup, preset 0 included.
const std::vector<DamagedSetup>& damaged_setups();

// The setup the card in folder dir stores now, read back through the
// firmware's own loader and check; false when the loader would refuse it.
// out may be null.
bool stored_setup(const std::string& dir, DeviceMode* out);

// Saves the waveform file 00000001.OWF of setup m on the card the firmware
// currently uses, as the program writes it: a completed record of 1000
// samples at 10 us, both channels, buffers filled with the codes a and b.
void save_waveform(const DeviceMode& m, u8 a, u8 b);

}  // namespace orbatest
