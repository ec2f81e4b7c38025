// The host's nine interface objects, which the whole process shares.
#pragma once

namespace zentor {

class AppClass;
class AppDate;
class AppFileClass;
class AppMem;
class AppProfBrand;
class AppSession;
class AppTest;
class AppUI;
class AppUtil;

// Hands the objects over; call it before anything else. A null argument keeps the object given earlier. The
// host keeps them alive for as long as it uses the engine, which it does from one thread at a time.
void InitGlobals(AppClass* factory, AppFileClass* files, AppMem* memory, AppUI* ui, AppUtil* util,
                 AppDate* dates, AppTest* switches, AppSession* session, AppProfBrand* branding);

// Null before InitGlobals.
AppUtil* GetAppUtilPtr();

// Asking for an object that was never handed over is fatal.
AppClass& TheAppClass();
AppFileClass& TheAppFileClass();
AppMem& TheAppMem();
AppUI& TheAppUI();
AppUtil& TheAppUtil();
AppDate& TheAppDate();
AppTest& TheAppTest();
AppSession& TheAppSession();
AppProfBrand& TheAppProfBrand();

}  // namespace zentor
