/*
 * Turns udev-like tty records into the list of serial devices a person picks from. ttyUSB and
 * ttyACM nodes become USB devices with a stable path and maker, product and serial texts. ttyS
 * nodes with a positive UART type become built-in ports, and every other record is dropped. The
 * list is sorted USB first, then by path. DeviceTitle builds a display name from an entry of that
 * list, and FindSerialDevice matches a user-given name against its paths, nodes and their file
 * names.
 */
#include "serial/serial_devices.h"

#include <algorithm>

namespace m2 {
namespace {

// Gives the text after the last slash, or the whole path when it has none: "/dev/ttyUSB0" gives
// "ttyUSB0".
std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An absent key gives an empty string, so callers cannot tell it from a key whose value is empty.
std::string Property(const TtyRecord& r, const char* key) {
  const auto it = r.properties.find(key);
  return it == r.properties.end() ? std::string() : it->second;
}

// The first of the keys udev has, else the fallback. udev escapes blanks as underscores
// in ID_VENDOR and ID_MODEL; the database names have their blanks.
std::string FirstOf(const TtyRecord& r, const char* fromDatabase, const char* plain,
                    const std::string& fallback) {
  if (std::string v = Property(r, fromDatabase); !v.empty()) return v;
  // The USB device's own string comes before the plain udev key, so the underscore repair runs
  // only when both the database key and the fallback are empty: an ID_VENDOR of "ABC_Adapter" with
  // neither gives "ABC Adapter".
  if (!fallback.empty()) return fallback;
  std::string v = Property(r, plain);
  std::replace(v.begin(), v.end(), '_', ' ');
  return v;
}

// The first by-id link in devLinks order wins; without one the node itself serves as the path.
std::string StableName(const TtyRecord& r) {
  for (const std::string& link : r.devLinks)
    if (link.starts_with("/dev/serial/by-id/")) return link;
  return r.devNode;
}

}  // namespace

std::vector<SerialDevice> SerialDevicesFrom(const std::vector<TtyRecord>& ttys) {
  std::vector<SerialDevice> devices;
  for (const TtyRecord& r : ttys) {
    const std::string name = BaseName(r.devNode);
    SerialDevice d;
    d.node = r.devNode;
    // A ttyS node whose uartType is absent or 0 falls through to the skip below, like every other
    // name.
    if (name.starts_with("ttyUSB") || name.starts_with("ttyACM")) {
      d.kind = SerialKind::Usb;
      d.path = StableName(r);
      d.maker = FirstOf(r, "ID_VENDOR_FROM_DATABASE", "ID_VENDOR", r.usbManufacturer);
      d.product = FirstOf(r, "ID_MODEL_FROM_DATABASE", "ID_MODEL", r.usbProduct);
      d.serial = Property(r, "ID_SERIAL_SHORT");
      if (d.serial.empty()) d.serial = r.usbSerial;
    } else if (name.starts_with("ttyS") && r.uartType.value_or(0) > 0) {
      d.kind = SerialKind::BuiltIn;
      d.path = r.devNode;
    } else {
      continue;
    }
    devices.push_back(std::move(d));
  }
  // Usb sorts before BuiltIn whatever the paths; within a kind paths compare as plain strings, so
  // /dev/ttyUSB10 comes before /dev/ttyUSB2.
  std::sort(devices.begin(), devices.end(), [](const SerialDevice& a, const SerialDevice& b) {
    if (a.kind != b.kind) return a.kind == SerialKind::Usb;
    return a.path < b.path;
  });
  return devices;
}

std::string DeviceTitle(const SerialDevice& device) {
  std::string title = device.maker;
  // A blank joins maker and product only when both are present: an empty maker with product
  // "Modem" gives "Modem".
  if (!device.product.empty()) title += (title.empty() ? "" : " ") + device.product;
  if (!title.empty()) return title;
  // With neither known, a built-in port reads "built-in serial port ttyS0" and a USB device just
  // "ttyUSB0".
  return device.kind == SerialKind::BuiltIn ? "built-in serial port " + BaseName(device.node)
                                            : BaseName(device.node);
}

const SerialDevice* FindSerialDevice(const std::vector<SerialDevice>& devices,
                                     const std::string& name) {
  // A device's own path names it before any other device's node does (a chosen row's path).
  for (const SerialDevice& d : devices)
    if (name == d.path) return &d;
  // The second pass accepts the node or the file name of path or node, so "ttyUSB0" finds
  // /dev/ttyUSB0 even when its path is a by-id link.
  for (const SerialDevice& d : devices)
    if (name == d.node || name == BaseName(d.path) || name == BaseName(d.node)) return &d;
  return nullptr;
}

}  // namespace m2
