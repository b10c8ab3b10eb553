import { useState } from "react";

import { validateCurlCommand } from "@/ai/curl/validateCurlCommand";
import { CustomSttProviderStore } from "@/ai/providers/customSttProviderStore";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import { useApp } from "@/core/useApp";

export type FormErrors = Partial<Record<"curl" | "responseContentPath", string>>;

export const INITIAL_FORM_DATA: ProviderTemplate = {
  id: "",
  streaming: false,
  responseContentPath: "",
  isCustom: true,
  curl: "",
};

function validate(formData: ProviderTemplate): FormErrors {
  const errors: FormErrors = {};
  if (!formData.curl.trim()) errors.curl = "Curl command is required";
  else if (!formData.curl.includes("{{AUDIO}}")) errors.curl = "cURL command must contain {{AUDIO}}.";
  else {
    const check = validateCurlCommand(formData.curl);
    if (!check.isValid) errors.curl = check.message;
  }
  if (!formData.responseContentPath.trim()) errors.responseContentPath = "Response content path is required";
  return errors;
}

/** The state that the custom speech provider list and its form share: one form, opened for adding or editing. */
export function useCustomSttProviderForm() {
  const { loadData } = useApp();
  const [showForm, setShowForm] = useState(false);
  const [editingProvider, setEditingProvider] = useState<string | null>(null);
  const [formData, setFormData] = useState<ProviderTemplate>(INITIAL_FORM_DATA);
  const [errors, setErrors] = useState<FormErrors>({});
  const [deleteConfirm, setDeleteConfirm] = useState<string | null>(null);

  const openForm = () => {
    setShowForm(true);
    setErrors({});
  };

  /** Fills the form with a copy of the stored provider; a second click on an open form closes it. */
  const editProvider = (id: string) => {
    const stored = CustomSttProviderStore.getCustomSttProviders().find((provider) => provider.id === id);
    if (!stored) return;
    setFormData({ ...stored });
    setEditingProvider(id);
    setErrors({});
    setShowForm((open) => !open);
  };

  const autoFill = (template: ProviderTemplate) => {
    setFormData({ ...template });
    setErrors({});
  };

  const save = async () => {
    const found = validate(formData);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    const fields = {
      curl: formData.curl,
      streaming: false,
      responseContentPath: formData.responseContentPath,
    };
    try {
      const saved =
        editingProvider !== null
          ? CustomSttProviderStore.updateCustomSttProvider(editingProvider, fields)
          : CustomSttProviderStore.addCustomSttProvider(fields) !== undefined;
      if (!saved) return;
      setEditingProvider(null);
      setShowForm(false);
      setFormData(INITIAL_FORM_DATA);
      await loadData();
    } catch (failure) {
      console.error("Error saving custom provider:", failure);
    }
  };

  const confirmDelete = async () => {
    if (deleteConfirm === null) return;
    try {
      if (!CustomSttProviderStore.removeCustomSttProvider(deleteConfirm)) return;
      setDeleteConfirm(null);
      await loadData();
    } catch (failure) {
      console.error("Error deleting custom provider:", failure);
    }
  };

  return {
    showForm,
    setShowForm,
    editingProvider,
    formData,
    setFormData,
    errors,
    deleteConfirm,
    setDeleteConfirm,
    openForm,
    editProvider,
    autoFill,
    save,
    confirmDelete,
  };
}

export type CustomSttProviderFormState = ReturnType<typeof useCustomSttProviderForm>;
