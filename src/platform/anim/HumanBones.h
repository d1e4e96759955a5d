#pragma once

#include <array>
#include <string_view>

namespace tf {

/// The bones of a humanoid rider that IK and look-at work on.
enum class HumanBodyBones {
  Hips,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  LeftToes,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  RightToes,
  LastBone
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

/// The usual skeleton names ("mixamorig:Hips" ...). A bone is also found by the part after
/// the colon alone ("Hips").
inline constexpr std::array<std::string_view, kHumanBoneCount> kDefaultHumanBoneNames = {
    "mixamorig:Hips",         "mixamorig:Spine",         "mixamorig:Spine1",
    "mixamorig:Spine2",       "mixamorig:Neck",          "mixamorig:Head",
    "mixamorig:LeftShoulder", "mixamorig:LeftArm",       "mixamorig:LeftForeArm",
    "mixamorig:LeftHand",     "mixamorig:RightShoulder", "mixamorig:RightArm",
    "mixamorig:RightForeArm", "mixamorig:RightHand",     "mixamorig:LeftUpLeg",
    "mixamorig:LeftLeg",      "mixamorig:LeftFoot",      "mixamorig:LeftToeBase",
    "mixamorig:RightUpLeg",   "mixamorig:RightLeg",      "mixamorig:RightFoot",
    "mixamorig:RightToeBase",
};

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

}  // namespace tf
