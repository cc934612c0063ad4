#include "gui_actor_prop_objarray.h"

// Operations arrive with this editor; until then the host's base behaviour.
qvl_CGuiActorPropObjArray::qvl_CGuiActorPropObjArray() = default;
qvl_CGuiActorPropObjArray::~qvl_CGuiActorPropObjArray() = default;
void qvl_CGuiActorPropObjArray::PropInit(qvl_CGuiInterfEnv*, qvl_CUtilSnkChunk*) {}
void qvl_CGuiActorPropObjArray::PropCreateWindow(wxWindow*, wxSizer*) {}
void qvl_CGuiActorPropObjArray::DepSetOwn(qvl_CGuiInterfOwn*) {}
void qvl_CGuiActorPropObjArray::DepSetChunk(qvl_CUtilSnkChunk*) {}
bool qvl_CGuiActorPropObjArray::DepJumpToInfo(qvl_CUtilStr) { return false; }
void qvl_CGuiActorPropObjArray::OwnDepModified(qvl_CGuiInterfDep*) {}
void qvl_CGuiActorPropObjArray::OwnDepUpdated(qvl_CGuiInterfDep*) {}
qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CGuiActorPropObjArray::OwnGetDepChunk(qvl_CUtilStr) { return {}; }
