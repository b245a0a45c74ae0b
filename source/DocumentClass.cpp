/*
 * Builds the object, adds it to the container, and only then dispatches the stage event; the same
 * factory serves by-name construction.
 */
#include "DocumentClass.h"

#include "core/Reflection.h"

std::shared_ptr<DocumentClass> DocumentClass::make(const std::shared_ptr<openfl::DisplayObjectContainer>& current) {
    auto doc = std::make_shared<DocumentClass>();
    if (current) current->addChild(doc);
    openfl::Event added(openfl::Event::ADDED_TO_STAGE);
    doc->dispatchEvent(added);
    return doc;
}

ECLASS_REGISTER(DocumentClass, .construct([](std::vector<eng::Value>& a) {
                                   // Without an argument the container is null, so make skips
                                   // addChild but still dispatches.
                                   auto container =
                                       a.empty() ? nullptr : a[0].asObjectOf<openfl::DisplayObjectContainer>();
                                   return DocumentClass::make(container);
                               }))
