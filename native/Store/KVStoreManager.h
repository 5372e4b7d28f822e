// The entry to the in-app store for every caller. For now it only keeps the registered products,
// each with the function that delivers its content once a purchase completes.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace korvane::native {

class StoreManager
{
public:
    // 0 is consumable (every product the game registers); any other value is never consumed.
    using ProductType = int;
    using ProvideContentFunction = std::function<void()>;

    static StoreManager* getInstance();

    virtual ~StoreManager() = default;

    // The texts are shown until the store reports its own. A later registration of the same id
    // replaces the earlier one.
    void registerProduct(ProductType type, const std::string& productId, ProvideContentFunction provideContent,
                         const std::string& name, const std::string& description, const std::string& localPrice);

    // Delivers the content of a bought product; an unregistered id is logged and ignored.
    void provideContent(const std::string& productId);

protected:
    StoreManager() = default;

    struct ProductNode
    {
        ProductType type = 0;
        std::string productId;
        ProvideContentFunction provideContent;
        std::string name;
        std::string description;
        std::string localPrice;
    };

    virtual void registerProductImpl(ProductType type, const std::string& productId,
                                     ProvideContentFunction provideContent, const std::string& name,
                                     const std::string& description, const std::string& localPrice);

    std::map<std::string, ProductNode> m_products;
};

} // namespace korvane::native
