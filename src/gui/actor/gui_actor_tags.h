// The module's fixed texts. Each is a constant of its own: none is built from
// another at run time.
#pragma once

constexpr const char kGuiActorInterfaceTag[] = "quorvel_c164x12u_fwin32vc7x1release";
constexpr const char kGuiActorBuildTag[] =
    "quorvel_v5x0x6_t164x12u_c164x12u_enterpr_win32_vc7x1_release_fwin32vc7x1release";
constexpr const char kGuiActorModuleName[] = "gui_actor";
constexpr const char kGuiActorComponentTag[] = "quorvel_c164x12u";

static_assert(sizeof(kGuiActorInterfaceTag) == 36, "interface tag: 35 characters and a zero");
static_assert(sizeof(kGuiActorBuildTag) == 80, "build tag: 79 characters");
static_assert(sizeof(kGuiActorComponentTag) == 17, "component tag: 16 characters");
