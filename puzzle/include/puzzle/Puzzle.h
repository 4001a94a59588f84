// Puzzle.h — declares the bubble field's and the test screens' components for documents, with their
// authored fields.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace puzzle {
void registerComponents(engine::ComponentRegistry& registry);
}
