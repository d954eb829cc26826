#pragma once
// The record's PC port group as the serial link opens it: the one mapping from the
// settings' port, speed and format indexes to the link's.
#include "serial/link_owner.h"
#include "settings/settings_data.h"

namespace m2 {

constexpr PortSettings PortSettingsOf(const PcPortSettings& pc) {
  return {.portIndex = pc.m_nComPort, .speedIndex = pc.m_nSpeed, .formatIndex = pc.m_nDataFormat};
}

}  // namespace m2
