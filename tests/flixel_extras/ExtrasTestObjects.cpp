/*
 * Registers Prop under a string name with its fields and alpha property, so tests can bind to
 * members by name.
 */
#include "ExtrasTestObjects.h"

ECLASS_REGISTER_AS(extras_test::Prop, "extras_test.Prop",
                   .field("x", &extras_test::Prop::x)
                       .field("y", &extras_test::Prop::y)
                       .field("whole", &extras_test::Prop::whole)
                       .field("label", &extras_test::Prop::label)
                       .property("alpha", &extras_test::Prop::getAlpha, &extras_test::Prop::setAlpha))
