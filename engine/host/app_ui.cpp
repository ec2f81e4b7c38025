#include "engine/host/app_ui.h"

#include "engine/host/globals.h"

namespace zentor {

BusyCursor::BusyCursor() : m_previous(TheAppUI().SetBusyCursor()) {}

BusyCursor::~BusyCursor() {
  TheAppUI().RestoreCursor(m_previous);
}

}  // namespace zentor
