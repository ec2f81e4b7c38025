/*
 * Keeps one pointer for each interface type, so that the type alone picks the slot. InitGlobals
 * fills the slots through Keep, and the reference getters read them through The, which calls Fatal
 * on an empty one. GetAppUtilPtr hands out the null instead, so its caller must test for it.
 */
#include "engine/host/globals.h"

#include "platform/os/fatal.h"

namespace zentor {
namespace {

template <typename Interface>
Interface* g_object = nullptr;

template <typename... Interfaces>
void Keep(Interfaces*... objects) {
  ((g_object<Interfaces> = objects != nullptr ? objects : g_object<Interfaces>), ...);
}

template <typename Interface>
Interface& The() {
  if (g_object<Interface> == nullptr) Fatal("a host interface was not given to InitGlobals");
  return *g_object<Interface>;
}

}  // namespace

void InitGlobals(AppClass* factory, AppFileClass* files, AppMem* memory, AppUI* ui, AppUtil* util,
                 AppDate* dates, AppTest* switches, AppSession* session, AppProfBrand* branding) {
  Keep(factory, files, memory, ui, util, dates, switches, session, branding);
}

AppUtil* GetAppUtilPtr() {
  return g_object<AppUtil>;
}

AppClass& TheAppClass() {
  return The<AppClass>();
}
AppFileClass& TheAppFileClass() {
  return The<AppFileClass>();
}
AppMem& TheAppMem() {
  return The<AppMem>();
}
AppUI& TheAppUI() {
  return The<AppUI>();
}
AppUtil& TheAppUtil() {
  return The<AppUtil>();
}
AppDate& TheAppDate() {
  return The<AppDate>();
}
AppTest& TheAppTest() {
  return The<AppTest>();
}
AppSession& TheAppSession() {
  return The<AppSession>();
}
AppProfBrand& TheAppProfBrand() {
  return The<AppProfBrand>();
}

}  // namespace zentor
