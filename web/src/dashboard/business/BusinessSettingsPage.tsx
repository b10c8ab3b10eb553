import { BuildingIcon, PackageIcon, PlugIcon } from "lucide-react";

import { BusinessInfoForm } from "@/dashboard/business/BusinessInfoForm";
import { IntegrationsPanel } from "@/dashboard/business/IntegrationsPanel";
import { ProductsPanel } from "@/dashboard/business/ProductsPanel";
import { PageLayout } from "@/dashboard/PageLayout";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/Tabs";

/** The user's own company: its profile, the products it sells and the tools it connects. */
export function BusinessSettingsPage() {
  return (
    <PageLayout
      title="Business Settings"
      description="Configure your company profile, products, and connected tools"
    >
      <Tabs defaultValue="info">
        <TabsList>
          <TabsTrigger value="info">
            <BuildingIcon />
            Business Info
          </TabsTrigger>
          <TabsTrigger value="products">
            <PackageIcon />
            Products
          </TabsTrigger>
          <TabsTrigger value="integrations">
            <PlugIcon />
            Integrations (coming soon)
          </TabsTrigger>
        </TabsList>
        <TabsContent value="info">
          <BusinessInfoForm />
        </TabsContent>
        <TabsContent value="products">
          <ProductsPanel />
        </TabsContent>
        <TabsContent value="integrations">
          <IntegrationsPanel />
        </TabsContent>
      </Tabs>
    </PageLayout>
  );
}
