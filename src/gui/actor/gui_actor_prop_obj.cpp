#include "gui_actor_prop_obj.h"

// Operations arrive with this editor; until then the host's base behaviour.
qvl_CGuiActorPropObj::qvl_CGuiActorPropObj() = default;
qvl_CGuiActorPropObj::~qvl_CGuiActorPropObj() = default;
void qvl_CGuiActorPropObj::PropInit(qvl_CGuiInterfEnv*, qvl_CUtilSnkChunk*) {}
void qvl_CGuiActorPropObj::PropCreateWindow(wxWindow*, wxSizer*) {}
void qvl_CGuiActorPropObj::DepSetOwn(qvl_CGuiInterfOwn*) {}
void qvl_CGuiActorPropObj::DepSetChunk(qvl_CUtilSnkChunk*) {}
bool qvl_CGuiActorPropObj::DepJumpToInfo(qvl_CUtilStr) { return false; }
void qvl_CGuiActorPropObj::OwnDepModified(qvl_CGuiInterfDep*) {}
void qvl_CGuiActorPropObj::OwnDepUpdated(qvl_CGuiInterfDep*) {}
qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CGuiActorPropObj::OwnGetDepChunk(qvl_CUtilStr) { return {}; }
