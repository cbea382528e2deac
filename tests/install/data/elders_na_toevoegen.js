const dashboardData = [
    {
        "group": "Muziek",
        "categories": [
            {
                "name": "Zang",
                "subcategories": [
                    {
                        "name": "Coaches",
                        "channels": [
                            {
                                "name": "Eerste",
                                "desc": "",
                                "url": "https://www.youtube.com/@eerste"
                            },
                            {
                                "name": "Tweede",
                                "desc": "Nog een",
                                "url": "https://www.youtube.com/@tweede"
                            }
                        ]
                    }
                ]
            }
        ]
    },
    {
        "group": "Beeld",
        "categories": []
    }
];
