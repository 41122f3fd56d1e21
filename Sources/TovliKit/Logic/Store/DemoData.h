#pragma once

class ModelContext;

// The sample lists and tasks of the demo store.
namespace DemoData {

// Seeds two lists and thirteen tasks when the context holds no task; saves and ignores a
// failed save. Seeds nothing when the tasks cannot be fetched, so that a store whose
// contents are unknown never gets a second set.
void seedIfEmpty(ModelContext& context);

} // namespace DemoData
