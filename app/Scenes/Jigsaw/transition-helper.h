#pragma once
// "Scenes.Jigsaw.transition-helper": the jigsaw's own transition scene, through which the next
// picture of a finished jigsaw is built anew. It shows the backdrop; entered, it frees every other
// scene and cross-fades at once to the jigsaw with selected_object_index and
// selected_object_data (the first picture at position 1 without an index; next_scene is not
// read), and ignores the back key meanwhile.
namespace Scenes::Jigsaw::transition_helper {

constexpr const char* kName = "Scenes.Jigsaw.transition-helper";

void registerScene();

}  // namespace Scenes::Jigsaw::transition_helper
