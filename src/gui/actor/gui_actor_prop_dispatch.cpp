#include "gui_actor_prop_dispatch.h"

// Operations arrive with this editor; until then the host's base behaviour.
qvl_CGuiActorPropDispatch::qvl_CGuiActorPropDispatch() = default;
qvl_CGuiActorPropDispatch::~qvl_CGuiActorPropDispatch() = default;
void qvl_CGuiActorPropDispatch::PropInit(qvl_CGuiInterfEnv*, qvl_CUtilSnkChunk*) {}
void qvl_CGuiActorPropDispatch::PropCreateWindow(wxWindow*, wxSizer*) {}
void qvl_CGuiActorPropDispatch::DepSetOwn(qvl_CGuiInterfOwn*) {}
void qvl_CGuiActorPropDispatch::DepSetChunk(qvl_CUtilSnkChunk*) {}
bool qvl_CGuiActorPropDispatch::DepJumpToInfo(qvl_CUtilStr) { return false; }
bool qvl_CGuiActorPropDispatch::DepFlush() { return true; }
bool qvl_CGuiActorPropDispatch::DepFinish() { return true; }
