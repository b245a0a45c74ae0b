#pragma once
// A start-up class that adds a Main to a container and announces it on the stage. Nothing
// constructs it; the start goes through Main::main.
#include <memory>

#include "Main.h"

class DocumentClass : public Main {
    ECLASS(DocumentClass, Main)
public:
    DocumentClass() = default;
    // Adds a new DocumentClass to `current`, then dispatches "addedToStage" on it.
    static std::shared_ptr<DocumentClass> make(const std::shared_ptr<openfl::DisplayObjectContainer>& current);
};
