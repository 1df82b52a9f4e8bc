/*
 * Checks how a drive's answers become a DriveClass of three flags. classifyDrive weighs the bus
 * number, the vendor and product texts, and an optional chain of device nodes. It leans on two
 * helpers that are also tested directly: a keyword match over lowercase texts and a test of
 * whether the node chain is USB. The shared node tables are fixed lowercase chains that start at
 * the disk's own node and run up through its parents.
 */
#include "disk/drives/drive_classification.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

using Nodes = std::vector<DeviceNodeFacts>;

const Nodes usbEnclosure{{"usbstor\\disk&ven_jmicron&prod_tech", "disk drive", "disk"},
                         {"usb\\vid_152d&pid_0578", "usb mass storage device", "usbstor"},
                         {"usb\\root_hub30", "usb root hub", "usbhub3"}};
const Nodes usbStick{{"usbstor\\diskgeneric_flash_disk", "disk drive", "disk"},
                     {"usb\\vid_058f&pid_6387", "usb mass storage device", "usbstor"}};
const Nodes nvmeDisk{{"scsi\\disknvme____samsung_ssd_970", "disk drive", "disk"},
                     {"pci\\ven_144d&dev_a808", "standard nvm express controller", "stornvme"}};
// The disk sits under a PCI controller, with no USB node anywhere in the chain.
const Nodes sataDisk{{"scsi\\diskst1000dm010", "disk drive", "disk"}, {"pci\\ven_8086&dev_a102", "sata", "storahci"}};

// what labels a failing case in the test output.
struct ClassCase {
  const char* what;
  DriveAnswers answers;
  DriveClass expected;
};

// The same usbStick chain gives {true, true, true} for "Flash Disk" but {true, false, false} for
// the model number ST1000LM035, so the texts matter as well as the nodes. "NVMe" in the product
// outweighs a chain that looks like USB. Bus numbers 12 and 13 give {false, false, true} whatever
// the chain. When no node is found, the stick and SATA rows keep the same result they get with
// their chain.
TEST(ClassifyDrive, DecidesFromTheDevicesAnswers) {
  const ClassCase cases[] = {
      {"enclosure with a JMicron bridge", {7, "", "JMicron Tech", usbEnclosure}, {true, false, false}},
      {"USB stick", {7, "Generic", "Flash Disk", usbStick}, {true, true, true}},
      {"USB stick, no node found", {7, "Generic", "Flash Disk", std::nullopt}, {true, true, true}},
      {"Seagate portable by model number", {7, "", "ST1000LM035", usbStick}, {true, false, false}},
      {"SD card reader", {12, "", "SD Card", std::nullopt}, {false, false, true}},
      {"MMC", {13, "", "MMC", sataDisk}, {false, false, true}},
      {"NVMe with an unknown bus", {0, "", "Samsung SSD 970 EVO NVMe", nvmeDisk}, {false, false, false}},
      {"NVMe named so, chain looks like USB", {0, "", "NVMe bridge disk", usbStick}, {false, false, false}},
      {"internal SATA", {11, "", "ST1000DM010", sataDisk}, {false, false, false}},
      {"internal SATA, no node found", {11, "", "ST1000DM010", std::nullopt}, {false, false, false}},
      // The disk's node has no parent: not a reason to call it USB.
      {"lone node", {0, "", "Virtual Disk", Nodes{{"scsi\\diskmsft", "disk drive", "disk"}}}, {false, false, false}},
  };
  for (const ClassCase& c : cases) EXPECT_EQ(classifyDrive(c.answers), c.expected) << c.what;
}

// "wd elements" matches but "kwd stick" does not, and "-" and "(" split words just as a space does
// ("my-passport", "(jms578)").
TEST(MatchesExternalDriveKeyword, ShortKeywordsOnlyStartAWord) {
  struct KeywordCase {
    std::string_view text;
    bool external;
  };
  const KeywordCase cases[] = {
      {"wd elements 25a3", true}, {"st1000lm035", true},  {"portable ssd t7", true}, {"asm1153e", true},
      {"flash disk", false},      {"film drive", false},  {"ultra fit", false},      {"admin stick", false},
      {"kwd stick", false},       {"external", true},     {"my-passport", true},     {"(jms578)", true},
  };
  for (const KeywordCase& c : cases) {
    // The function takes a range of texts, so each case is wrapped in a one-element array.
    const std::array<std::string_view, 1> texts{c.text};
    EXPECT_EQ(matchesExternalDriveKeyword(texts), c.external) << c.text;
  }
}

// A PCI node nearer the disk rules out USB even when a USB node appears higher up the chain.
TEST(IsUsbNodeChain, PciAndNvmeDisksAreNeverUsbAndAnEmptyChainIsNot) {
  EXPECT_TRUE(isUsbNodeChain(usbEnclosure));
  EXPECT_FALSE(isUsbNodeChain(nvmeDisk));
  EXPECT_FALSE(isUsbNodeChain(Nodes{{"pci\\ven_1", "", ""}, {"usb\\x", "", "usbstor"}}));
  EXPECT_FALSE(isUsbNodeChain(Nodes{}));
}

}  // namespace
}  // namespace orvicel
