#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// A long tap on a shop item's picture shows what the item is: a card with its description, put
// away by the next tap anywhere.
class LongTapDescription : public Engine::MonoBehaviour {
public:
    std::vector<Engine::GameObject*> Items;  // the pictures that answer a long tap
    std::vector<std::string> Keys;           // each item's description, by the same index
    std::vector<std::string> TitleKeys;      // each item's name, by the same index
    Engine::GameObject* Card = nullptr;
    Engine::Text* _title = nullptr;
    Engine::Text* _description = nullptr;

    static void Describe(Engine::TypeInfo<LongTapDescription>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    void Subscribe();
    void OnDragStart(Engine::Vector3 pos, bool isLongTap);
    void OnClick(Engine::Vector3 pos, bool isDoubleClick, bool isLongTap);
    void OnFingerDown(Engine::Vector3 pos);
    void ShowAt(Engine::Vector3 pos);

    bool _subscribed = false;
};
