// COrvelAnimatorBase: the bases every document behaviour shares, in their designed order: an
// engine animator interface (ISceneNodeAnimator, or one derived from it such as the first-person
// camera's), the document payload (IOrvelSerializationSupport) and the editing display
// (IOrvelAnimationDrawerSupport). The reference count is the one virtual IReferenceCounted base,
// so a behaviour has a single count whichever interface it is reached through.
//
// A behaviour class derives from COrvelAnimatorBase<> (or COrvelAnimatorBase<IEngineInterface>),
// overrides getType with its EORVEL_BEHAVIOUR_TYPE id, writeToDocument / readFromDocument,
// writeAttributes / readAttributes, animateNode and duplicate, and offers
//     static SOrvelBehaviourType getBehaviourType();
// (the type id, class name and factory with its construction defaults), which
// krxRegisterBehaviourTypes.cpp registers with one line. The helpers of krxBehaviourSupport.h
// cover what many behaviours need (the virtual time at creation, checked numbers, attributes
// taken only when present).
#pragma once

#include <type_traits>

#include "EOrvelBehaviourTypes.h"
#include "IOrvelAnimationDrawerSupport.h"
#include "IOrvelSerializationSupport.h"
#include "ISceneNodeAnimator.h"

namespace krx {
namespace scene {

template <class TAnimatorInterface = ISceneNodeAnimator>
class COrvelAnimatorBase : public TAnimatorInterface,
                           public IOrvelSerializationSupport,
                           public IOrvelAnimationDrawerSupport {
    static_assert(std::is_base_of<ISceneNodeAnimator, TAnimatorInterface>::value,
                  "a behaviour's first base is an animator interface");

public:
    COrvelAnimatorBase() = default;
    COrvelAnimatorBase(const COrvelAnimatorBase&) = delete;
    COrvelAnimatorBase& operator=(const COrvelAnimatorBase&) = delete;

    // The behaviour's EORVEL_BEHAVIOUR_TYPE id.
    s32 getType() const override = 0;
};

} // namespace scene
} // namespace krx
